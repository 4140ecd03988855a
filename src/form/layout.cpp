// The main window's description: every component with its place, font,
// design-time texts, tab order and event binding, as data that TForm::Load
// builds into components, the way a stored form is loaded. The options'
// labels and controls come from the options table (form/option_rows.h).
#include <array>
#include <tuple>
#include <variant>
#include <vector>

#include "Unit1.h"
#include "form/option_rows.h"

using namespace vcl;

namespace {

constexpr TFontDesc FormFont{"MS Sans Serif", 11, false, clWindowText, false};
constexpr TFontDesc LabelFont{"MS Sans Serif", 13, true, clWindowText, false};
constexpr TFontDesc ComboFont{"MS Sans Serif", 11, false, clBlack, false};
constexpr TFontDesc ButtonFont{"Angel", 21, true, clWindowText, true};

// A member of TForm1 and its name, which is the same.
#define M(name) &TForm1::name, #name

constexpr ComponentDesc Control(ComponentDesc d, short x, short y, short w, short h, const char* caption = "") {
    d.Parent = &TForm1::Panel1;
    d.Left = x;
    d.Top = y;
    d.Width = w;
    d.Height = h;
    d.Caption = caption;
    return d;
}

constexpr ComponentDesc Label(TLabel* TForm1::*member, const char* name, short x, short y, short w, const char* caption,
                              const char* hint = "", bool enabled = true) {
    ComponentDesc d = Control({member, name}, x, y, w, 16, caption);
    d.Hint = hint;
    d.Enabled = enabled;
    d.Font = &LabelFont;
    return d;
}

// The design-time text: the row's own, else the German one.
const char* DesignText(const char* own, TextId id) {
    if (own) return own;
    return id == rows::NoText ? "" : GermanText(id);
}

// An option's control, as the window's description has it; a check box has
// the row's caption and hint itself.
ComponentDesc OptionControl(const rows::Row& row, std::span<const char* const> items) {
    ComponentDesc d = std::visit(
        [&](auto member) {
            return Control({member, row.Name}, row.Left, row.Top, row.Width, row.Height);
        },
        row.Member);
    d.TabOrder = row.Tab;
    d.Enabled = row.Enabled;
    d.LabeledBy = row.Label ? TMember(row.Label) : TMember();
    d.Cursor = TCursor::crHandPoint;
    if (std::holds_alternative<TComboBox * TForm1::*>(row.Member)) {
        d.Items = items;
        d.Font = &ComboFont;
    } else if (std::holds_alternative<TMaskEdit * TForm1::*>(row.Member)) {
        d.Caption = "0000";
        d.NamePart = DesignText(nullptr, row.NamePart);
        d.Cursor = TCursor::crIBeam;
        d.PopupMenu = &TForm1::Aufl;
    } else {
        d.Caption = DesignText(row.DesignCaption, row.Caption);
        d.Hint = DesignText(row.DesignHint, row.Hint);
    }
    return d;
}

constexpr ComponentDesc Button(TSpeedButton* TForm1::*member, const char* name, THandler onClick) {
    ComponentDesc d = Control({member, name}, 296, 312, 193, 33, "start Client");
    d.Font = &ButtonFont;
    d.Cursor = TCursor::crHandPoint;
    d.OnClick = onClick;
    return d;
}

template <class Parent>
constexpr ComponentDesc Item(TMenuItem* TForm1::*member, const char* name, Parent* TForm1::*parent, const char* caption,
                             THandler onClick = nullptr, TShortCut shortCut = 0, bool autoCheck = false) {
    ComponentDesc d{member, name, parent};
    d.Caption = caption;
    d.OnClick = onClick;
    d.ShortCut = shortCut;
    d.AutoCheck = autoCheck;
    return d;
}

// An item whose sub-menu onPopup makes each time it opens.
constexpr ComponentDesc Popup(TMenuItem* TForm1::*member, const char* name, TMenuItem* TForm1::*parent,
                              const char* caption, THandler onPopup) {
    ComponentDesc d = Item(member, name, parent, caption);
    d.OnPopup = onPopup;
    return d;
}

constexpr ComponentDesc Panel(TPanel* TForm1::*member, const char* name) {
    ComponentDesc d{member, name};
    d.Width = 505;
    d.Height = 353;
    d.TabOrder = 0;
    return d;
}

// The window's components other than the options', in the order they are made.
constexpr ComponentDesc Times = Label(M(Label7), 212, 250, 10, "X");
constexpr ComponentDesc Tail[] = {
    Button(M(SpeedButton1), On<&TForm1::SpeedButton1Click>),
    // Menu.
    ComponentDesc{M(MainMenu1)},
    Item(M(Edit1), &TForm1::MainMenu1, "Data"),
    Item(M(Spra), &TForm1::Edit1, "Sprache"),
    Item(M(Deutsch1), &TForm1::Spra, "Deutsch", On<&TForm1::Deutsch1Click>, 0, true),
    Item(M(Englisch1), &TForm1::Spra, "English", On<&TForm1::Englisch1Click>, 0, true),
    Item(M(Aktu), &TForm1::Edit1, "Aktuallisieren", On<&TForm1::AktuClick>, 116),
    Item(M(Spei), &TForm1::Edit1, "Speichern", On<&TForm1::SpeiClick>, scCtrl + 'S'),
    Popup(M(Aufl), &TForm1::Edit1, "Auflösung", On<&TForm1::AuflPopup>),
    Popup(M(Frue), &TForm1::Edit1, "Frühere Einstellungen", On<&TForm1::FruePopup>),
    Item(M(Skal), &TForm1::Edit1, "Spiel ohne Windows-Skalierung", On<&TForm1::SkalClick>),
    Item(M(N1), &TForm1::Edit1, "-"),
    Item(M(Been), &TForm1::Edit1, "Beenden", On<&TForm1::BeenClick>),
    Item(M(Info1), &TForm1::MainMenu1, "Info", On<&TForm1::Info1Click>),
};

#undef M

// Where a component is made: column by column (the right one begins at 270),
// line by line (24 pixels apart, by the component's middle), left to right.
bool MadeBefore(const ComponentDesc& a, const ComponentDesc& b) {
    const auto place = [](const ComponentDesc& d) {
        return std::tuple(d.Left >= 270, (d.Top + d.Height / 2) / 24, d.Left);
    };
    return place(a) < place(b);
}

// Sorts the components from the first on by where they are made, equals kept
// in their order: an insertion sort, since the list is short and sorted once,
// where std::stable_sort's merging would cost the program some 4 KB.
void SortByPlace(std::vector<ComponentDesc>& list, size_t first) {
    for (size_t i = first + 1; i < list.size(); ++i) {
        const ComponentDesc d = list[i];
        size_t j = i;
        for (; j > first && MadeBefore(d, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = d;
    }
}

// How many design-time items a row's list has: its own, else the German ones.
constexpr size_t ItemCount(const rows::Row& row) {
    return row.DesignItems.empty() ? row.Items.size() : row.DesignItems.size();
}
constexpr size_t AllItems = [] {
    size_t n = 0;
    for (const rows::Row& row : rows::Options) n += ItemCount(row);
    return n;
}();

// The description, made once from the options table: the panel, the options'
// labels and controls with the multiplication sign between the resolution
// fields, then the start button and the menu.
struct Description {
    std::array<const char*, AllItems> Items; // the lists' design-time items, one list after another
    std::vector<ComponentDesc> Components;
    FormDesc Form;

    Description() {
        Components.push_back(Panel(&TForm1::Panel1, "Panel1"));
        Components.push_back(Times);
        size_t item = 0;
        for (const rows::Row& row : rows::Options) {
            // A row with a label has the caption and the hint there.
            if (row.PlacesLabel())
                Components.push_back(Label(row.Label, row.LabelName, row.LabelLeft, row.LabelTop, row.LabelWidth,
                                           DesignText(row.DesignCaption, row.Caption),
                                           DesignText(row.DesignHint, row.Hint), row.Enabled));
            const std::span<const char*> items(Items.data() + item, ItemCount(row));
            for (size_t i = 0; i < items.size(); ++i)
                items[i] = row.DesignItems.empty() ? GermanText(row.Items[i]) : row.DesignItems[i];
            item += items.size();
            Components.push_back(OptionControl(row, items));
        }
        SortByPlace(Components, 1); // all but the panel
        Components.insert(Components.end(), std::begin(Tail), std::end(Tail));
        Form = {"  VYR-Edit-Tool", 505, 353, FormFont, On<&TForm1::FormCreate>, On<&TForm1::FormShow>, Components};
    }
};

} // namespace

const FormDesc& Form1Description() {
    static const Description description;
    return description.Form;
}
