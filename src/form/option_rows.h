// The game's options, one row each: the key or keys a control shows and
// sets, the control and the label that names it, their places, the tab
// number, the texts by TextId and the window's design-time texts where they
// are not the German ones. The window's description, ApplyLanguage, the
// load, the save and the follow all read this table.
#pragma once
#include <optional>
#include <span>
#include <variant>

#include "Unit1.h"
#include "lang/text_id.h"

namespace rows {

// The game's files, in the order a save writes them.
enum GameIni { SettingIni, SystemIni, GameIniCount };
inline constexpr const char* GameIniNames[GameIniCount] = {"setting.ini", "system.ini"};

struct Key {
    GameIni File;
    const char* Section;
    const char* Name;
};

// The control that shows an option, by its kind.
using Control = std::variant<vcl::TComboBox * TForm1::*, vcl::TMaskEdit * TForm1::*, vcl::TCheckBox * TForm1::*>;

// No text of the table.
inline constexpr TextId NoText = TextId::Count;

struct Row {
    // The key the control shows, read at a load and written first at a save.
    Key Shown;
    Control Member;
    const char* Name; // the member's name, as tests and a person know the control
    // The label that names the control (none for a check box, which has its
    // own caption). A label that names two controls is placed by the first
    // of their rows: the second has no LabelWidth.
    vcl::TLabel* TForm1::*Label = nullptr;
    const char* LabelName = "";
    short LabelLeft = 0, LabelTop = 0, LabelWidth = 0;
    short Left = 0, Top = 0, Width = 0, Height = 0;
    short Tab = 0;
    // The caption of the label (or the check box), a list's items and the
    // hint of the label (or the check box); NoText and no items where the
    // window keeps its design-time text in both languages.
    TextId Caption = NoText;
    std::span<const TextId> Items = {};
    TextId Hint = NoText;
    // What the second of two fields named by one label adds to its name.
    TextId NamePart = NoText;
    // The design-time texts where they are not the German ones.
    const char* DesignCaption = nullptr;
    std::span<const char* const> DesignItems = {};
    const char* DesignHint = nullptr;
    bool Enabled = true;
    // A key that a save sets to the same value, written after the shown one.
    std::optional<Key> Also = std::nullopt;

    constexpr bool PlacesLabel() const { return Label && LabelWidth > 0; }
    constexpr Row WithHint(TextId hint) const {
        Row r = *this;
        r.Hint = hint;
        return r;
    }
    constexpr Row Design(const char* caption, std::span<const char* const> items = {},
                         const char* hint = nullptr) const {
        Row r = *this;
        r.DesignCaption = caption;
        r.DesignItems = items;
        r.DesignHint = hint;
        return r;
    }
    constexpr Row Disabled() const {
        Row r = *this;
        r.Enabled = false;
        return r;
    }
    constexpr Row Sets(Key also) const {
        Row r = *this;
        r.Also = also;
        return r;
    }
};

// A label's place: left, top, width (its height is the label font's).
struct LabelPlace {
    vcl::TLabel* TForm1::*Member;
    const char* Name;
    short Left, Top, Width;
};

constexpr Row List(Key key, vcl::TComboBox* TForm1::*member, const char* name, LabelPlace label, short x, short y,
                   short tab, TextId caption, std::span<const TextId> items) {
    return {key, member, name, label.Member, label.Name, label.Left, label.Top, label.Width,
            x,   y,      90,   21,           tab,        caption,    items};
}
constexpr Row Field(Key key, vcl::TMaskEdit* TForm1::*member, const char* name, LabelPlace label, short x, short tab,
                    TextId caption, TextId namePart) {
    Row r{key,         member, name, label.Member, label.Name, label.Left, label.Top,
          label.Width, x,      248,  34,           19,         tab,        caption};
    r.NamePart = namePart;
    return r;
}
constexpr Row Check(Key key, vcl::TCheckBox* TForm1::*member, const char* name, short y, short tab, TextId caption) {
    return {key, member, name, nullptr, "", 0, 0, 0, 272, y, 89, 17, tab, caption};
}

#define M(name) &TForm1::name, #name
#define VISUAL(key)                                                                                                    \
    Key { SettingIni, "Visual", key }
#define ETC(key)                                                                                                       \
    Key { SettingIni, "ETC", key }

inline constexpr TextId HighMediumLow[] = {TextId::High, TextId::Medium, TextId::Low};
inline constexpr TextId HighMediumLowOff[] = {TextId::High, TextId::Medium, TextId::Low, TextId::Off};
inline constexpr TextId OnOff[] = {TextId::On, TextId::Off};
inline constexpr TextId CharSight[] = {TextId::Maximal, TextId::High, TextId::Medium, TextId::Low};
inline constexpr TextId Sight[] = {TextId::Maximal, TextId::High, TextId::Medium, TextId::Low, TextId::Minimal};
inline constexpr TextId NewOld[] = {TextId::New, TextId::Old};
inline constexpr TextId Bloom[] = {TextId::Shader, TextId::NoShader, TextId::Off};
inline constexpr TextId Methods[] = {TextId::Active, TextId::Passive};
inline constexpr TextId Headgear[] = {TextId::AllOn, TextId::MyOff, TextId::AllOff};
inline constexpr TextId ShowHide[] = {TextId::Display, TextId::Hide};
inline constexpr TextId Honor[] = {TextId::AllOn, TextId::AllOff, TextId::MyOff};

// Design-time texts of their own.
inline constexpr const char* Steps[] = {"1", "2", "3", "4", "5"}; // brightness, in both languages
inline constexpr const char* DesignBloom[] = {"Shader", "kein Shader", "Aus"};
inline constexpr const char* DesignMethods[] = {"Methode 1", "Methode 2"};
inline constexpr const char* DesignHonor[] = {"Alle an", "Alle aus", "Mein aus"};

// In the order of a load and a save.
inline constexpr Row Options[] = {
    List(VISUAL("TEXTURELOD"), M(ComboBox1), {M(Label3), 13, 10, 61}, 172, 8, 0, TextId::Textures, HighMediumLow),
    List(VISUAL("TERRAINLOD"), M(ComboBox2), {M(Label2), 13, 34, 76}, 172, 32, 1, TextId::Landscape, HighMediumLow),
    List(VISUAL("SHADOW"), M(ComboBox3), {M(Label11), 13, 58, 61}, 172, 56, 2, TextId::Shadow, HighMediumLowOff),
    List(VISUAL("GRASSRENDERING"), M(ComboBox4), {M(Label5), 13, 82, 60}, 172, 80, 3, TextId::Plants, OnOff),
    List(VISUAL("WATEREFFECT"), M(ComboBox5), {M(Label12), 13, 106, 101}, 172, 104, 4, TextId::WaterReflection, OnOff),
    List(VISUAL("GAMMA"), M(ComboBox6), {M(Label6), 13, 130, 67}, 172, 128, 5, TextId::Brightness, {})
        .Design(nullptr, Steps),
    List(VISUAL("CHARFOV"), M(ComboBox7), {M(Label1), 13, 154, 142}, 172, 152, 6, TextId::CharactersSight, CharSight),
    List(VISUAL("DUNGEONS_SIGHT"), M(ComboBox8), {M(Label9), 13, 178, 137}, 172, 176, 12, TextId::DungeonsSight, Sight),
    List(VISUAL("TERRAIN_SIGHT"), M(ComboBox9), {M(Label10), 13, 202, 150}, 172, 200, 14, TextId::TerrainSight, Sight),
    List(VISUAL("EFFECT"), M(ComboBox10), {M(Label13), 13, 226, 49}, 172, 224, 7, TextId::Effects, HighMediumLow),
    List(VISUAL("RENEWALLUI"), M(ComboBox11), {M(Label8), 13, 274, 126}, 172, 272, 10, TextId::UserInterface, NewOld)
        .Disabled(),
    List(VISUAL("POSTPROCESS"), M(ComboBox12), {M(Label15), 13, 298, 88}, 172, 296, 13, TextId::BloomEffect, Bloom)
        .Design(nullptr, DesignBloom, "real-world cameras"),
    List(VISUAL("OBJECTLOADTYPE"), M(ComboBox13), {M(Label16), 13, 322, 93}, 172, 320, 15, TextId::Asynchronous, OnOff)
        .WithHint(TextId::HintAsynchronous)
        .Design("Asynchonous"),
    List(ETC("GUIDE"), M(ComboBox14), {M(Label17), 277, 10, 33}, 401, 8, 16, TextId::Help, OnOff),
    List(ETC("CHATTINGTYPE"), M(ComboBox15), {M(Label19), 277, 34, 55}, 401, 32, 17, TextId::ChattingType, Methods)
        .WithHint(TextId::HintChattingType)
        .Design(nullptr, DesignMethods),
    List(ETC("FILTERONOFF"), M(ComboBox16), {M(Label18), 277, 58, 80}, 401, 56, 18, TextId::ChatFilter, OnOff)
        .WithHint(TextId::HintChatFilter)
        .Design(nullptr, {}, "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\". "),
    List(ETC("SHOWMELMET"), M(ComboBox17), {M(Label21), 277, 82, 109}, 401, 80, 19, TextId::Headgear, Headgear),
    List(ETC("HPNUMSHOW"), M(ComboBox18), {M(Label22), 277, 106, 109}, 401, 104, 20, TextId::DisplayHpMp, ShowHide)
        .WithHint(TextId::HintDisplayHpMp),
    List(ETC("SHOWHONORGRADE"), M(ComboBox19), {M(Label23), 277, 130, 120}, 401, 128, 21, TextId::HonorName, Honor)
        .Design("Honorrangnamen", DesignHonor),
    List(ETC("BATTLEINDICATOR"), M(ComboBox20), {M(Label24), 277, 154, 109}, 401, 152, 23, TextId::BattleInterface,
         OnOff)
        .WithHint(TextId::HintBattleInterface),
    Field(VISUAL("RESOLUTIONWIDTH"), M(MaskEdit1), {M(Label14), 13, 250, 69}, 172, 8, TextId::Resolution,
          TextId::ResolutionWidth),
    Field(VISUAL("RESOLUTIONHEIGHT"), M(MaskEdit2), {M(Label14), 0, 0, 0}, 228, 9, TextId::Resolution,
          TextId::ResolutionHeight),
    Check(VISUAL("HIGH_EFFECT"), M(CheckBox1), 225, 11, TextId::SpecialEffects)
        .WithHint(TextId::HintSpecialEffects)
        .Sets(VISUAL("HIGH_EFFECT2")),
    // The game takes the window mode from both files.
    Check(VISUAL("WINDOWMODE"), M(CheckBox2), 249, 22, TextId::WindowMode)
        .WithHint(TextId::HintWindowMode)
        .Design(nullptr, {},
                "VYR-Online kann im Windows-Fenstermodus gestartet werden.Stellt die Auflösung dazu ein. ( "
                "DIESE FUNKTION IST SEID 2010 NUR NOCH VOM CLIEANTEN STEUERBAR)")
        .Sets(Key{SystemIni, "CLIENTVERSION", "MODE_WINDOW"}),
};

#undef ETC
#undef VISUAL
#undef M

inline constexpr size_t Count = std::size(Options);

// A load reads one file once: every key a control shows lives in setting.ini.
constexpr bool ShownInSettingIni() {
    for (const Row& o : Options)
        if (o.Shown.File != SettingIni) return false;
    return true;
}
static_assert(ShownInSettingIni());

// Every row's tab number is its own.
constexpr bool TabsApart() {
    for (size_t i = 0; i < Count; ++i)
        for (size_t j = i + 1; j < Count; ++j)
            if (Options[i].Tab == Options[j].Tab) return false;
    return true;
}
static_assert(TabsApart(), "two options share a tab number");

} // namespace rows
