// The framework's portable rules: the resolution mask, menu hotkeys, the
// component/peer sync and the one place where events run.
#include <gtest/gtest.h>

#include "vcl/application.h"

namespace {

using namespace vcl;

// The mask has four places. Display fills missing places with '_', shows a blank as '_' too and
// drops what is past the fourth place; Read turns each '_' back into a blank. So "800" shows as
// "800_" and reads as "800 ". Places are counted in characters, not bytes: "é1234" keeps "é123".
TEST(Mask, DisplayAndReadOfStoredValues) {
    struct Row {
        const char* value;
        const char* display;
        const char* read;
    } rows[] = {
        {"1024", "1024", "1024"},  {"800", "800_", "800 "}, {"", "____", "    "},
        {"19200", "1920", "1920"}, {"7a8", "7a8_", "7a8 "}, {"7 8", "7_8_", "7 8 "},
        {"0", "0___", "0   "},     {"ä12", "ä12_", "ä12 "}, {"é1234", "é123", "é123"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(mask::Display(r.value), r.display);
        // Read gets what Display made, not the stored value, so the loss is part of the rule:
        // "19200" comes back as "1920".
        EXPECT_EQ(mask::Read(mask::Display(r.value)), r.read);
    }
}

// The two numbers after the text are the start and end of the selection, equal when there is just
// a caret. The end is exclusive: Backspace from 1 to 3 empties places 1 and 2 and gives "1__4".
// Emptied places keep their '_', so the digits behind them do not move up.
TEST(Mask, WhatTheUserTypes) {
    struct Row {
        const char* name;
        // Lambdas without a capture convert to a plain function pointer, so a row can hold its
        // call, which runs in the loop under the row's trace.
        mask::Edit (*edit)();
        const char* display;
        int caret;
    } rows[] = {
        {"digit overwrites at caret", [] { return mask::TypeChar("1024", 1, 1, U'9'); }, "1924", 2},
        {"letter changes nothing", [] { return mask::TypeChar("1024", 1, 1, U'a'); }, "1024", 1},
        {"digit at the end is ignored", [] { return mask::TypeChar("1024", 4, 4, U'5'); }, "1024", 4},
        {"digit replaces a selection", [] { return mask::TypeChar("1024", 0, 4, U'8'); }, "8___", 1},
        {"backspace empties the position before", [] { return mask::Backspace("1024", 2, 2); }, "1_24", 1},
        {"backspace at the start", [] { return mask::Backspace("1024", 0, 0); }, "1024", 0},
        {"backspace empties a selection", [] { return mask::Backspace("1024", 1, 3); }, "1__4", 1},
        {"delete empties the position at caret", [] { return mask::Delete("1024", 3, 3); }, "102_", 3},
        {"paste types its digits", [] { return mask::Paste("____", 0, 0, "8x0-0"); }, "800_", 3},
        {"paste stops at the end", [] { return mask::Paste("1024", 2, 2, "999"); }, "1099", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mask::Edit e = r.edit();
        EXPECT_EQ(e.display, r.display);
        EXPECT_EQ(e.caret, r.caret);
    }
}

TEST(Mask, ClearedFieldWithEightHundredTypedReadsWithOneBlank) {
    std::string d = mask::Delete("1024", 0, 4).display;
    int caret = 0;
    // Each step starts from the text and caret the last one returned: "____" becomes "8___",
    // "80__" and "800_". With a fixed caret the digits would overwrite one another in the first
    // place.
    for (char32_t c : {U'8', U'0', U'0'}) {
        mask::Edit e = mask::TypeChar(d, caret, caret, c);
        d = e.display;
        caret = e.caret;
    }
    EXPECT_EQ(mask::Read(d), "800 ");
}

TEST(Menu, AutoHotkeysPickAnUnusedLetterPerLevel) {
    EXPECT_EQ(AutoHotkeys({"Data", "Info"}), (std::vector<std::string>{"&Data", "&Info"}));
    // "Sprache" takes the S, so "Speichern" moves on to its next letter, p. The separator "-" gets
    // no mark.
    EXPECT_EQ(AutoHotkeys({"Sprache", "Speichern", "-", "Beenden"}),
              (std::vector<std::string>{"&Sprache", "S&peichern", "-", "&Beenden"}));
    // A caption that brings its own mark keeps it, and the A before that mark stays free for
    // "Aktu".
    EXPECT_EQ(AutoHotkeys({"Aktu", "A&b"}), (std::vector<std::string>{"&Aktu", "A&b"}));
}

// A native side that records what the framework tells it and answers with
// what the "user" left in it.
class FakePeer : public Peer {
public:
    // What the framework sent, in order. A test that writes the user fields directly leaves no
    // entry here, which is how it plays the user.
    std::vector<std::string> calls;
    int userIndex = -1;
    std::string userText;
    bool userChecked = false;
    void SetItems(const std::vector<std::string>& items) override {
        calls.push_back("items:" + std::to_string(items.size()));
        // Refilled items have no selection, so an index counts only when it is sent after them.
        userIndex = -1;
    }
    void SetItemIndex(int i) override {
        calls.push_back("index:" + std::to_string(i));
        userIndex = i;
    }
    int ItemIndex() const override { return userIndex; }
    void SetText(const std::string& t) override {
        calls.push_back("text:" + t);
        userText = t; // a native field shows what it was given
    }
    std::string Text() const override { return userText; }
    void SetChecked(bool c) override {
        calls.push_back(c ? "check" : "uncheck");
        userChecked = c;
    }
    bool Checked() const override { return userChecked; }
    void SetCaption(const std::string& c) override { calls.push_back("caption:" + c); }
};

TEST(Components, SettersReachThePeerAndReadsAskIt) {
    TComboBox box("ComboBox1");
    int userChanges = 0;
    box.OnUserChange = [&](TObject*) { ++userChanges; };
    auto owned = std::make_unique<FakePeer>();
    // The raw pointer is taken first because the move leaves owned empty.
    FakePeer* peer = owned.get();
    box.AttachPeer(std::move(owned));
    box.SetItems({"Hoch", "Mittel"});
    box.SetItemIndex(5); // out of range: nothing selected
    box.SetItemIndex(1);
    // The whole list is compared, so attaching the peer must have sent nothing. With two items,
    // index 5 arrives as -1.
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"items:2", "index:-1", "index:1"}));
    // Set behind the component's back; the box can answer 0 only by asking its peer.
    peer->userIndex = 0; // the user picked another item
    EXPECT_EQ(box.ItemIndex(), 0);
    // Setting from code is never the user's change.
    EXPECT_EQ(userChanges, 0);

    TMaskEdit field("MaskEdit1");
    auto fieldPeer = std::make_unique<FakePeer>();
    FakePeer* fp = fieldPeer.get();
    field.AttachPeer(std::move(fieldPeer));
    field.SetText("800");
    // The peer is given the masked text, while Text() gives the peer's text with blanks for '_'.
    EXPECT_EQ(fp->calls, std::vector<std::string>{"text:800_"});
    EXPECT_EQ(field.Text(), "800 ");
    fp->userText = "64__"; // the user emptied the last two places
    EXPECT_EQ(field.Text(), "64  ");
}

TEST(Components, UnchangedCaptionIsLeftAlone) {
    TLabel label("Label3");
    auto owned = std::make_unique<FakePeer>();
    FakePeer* peer = owned.get();
    label.AttachPeer(std::move(owned));
    label.SetCaption("Texturen");
    // The same caption again must not reach the peer, so one entry is expected for two calls.
    label.SetCaption("Texturen");
    EXPECT_EQ(peer->calls, std::vector<std::string>{"caption:Texturen"});
}

TEST(Components, AutoCheckFlipsTheMarkBeforeTheHandler) {
    TMenuItem item("Deutsch1");
    item.AutoCheck = true;
    // Starts as false, so the test also fails if the handler does not run at all.
    bool seen = false;
    item.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &item);
        seen = item.Checked();
    };
    item.Click();
    EXPECT_TRUE(seen);
}

// Keeps the error texts and does nothing for windows and messages, so the tests need no display.
class ErrorRecorder : public Platform {
public:
    std::vector<std::string> errors;
    void ShowMessage(const std::string&) override {}
    void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
    void CreateWindowFor(TForm&) override {}
    void Run(TForm&) override {}
    void CloseWindow(TForm&) override {}
};

// The date and time of a kept state where the system gives none, in UTC.
TEST(Platform, DateTimeTextIsTheCivilDate) {
    ErrorRecorder platform;
    struct Row {
        std::int64_t seconds;
        const char* text;
    };
    // Seconds are cut off, not rounded: 1797983999 is 23:59:59 and shows as 23:59. For -1 the
    // division has to round down, since rounding toward zero would give the first day of 1970.
    for (const Row& r : {Row{0, "01.01.1970 00:00"}, Row{951829500, "29.02.2000 13:05"},
                         Row{1797983999, "22.12.2026 23:59"}, Row{-1, "31.12.1969 23:59"}}) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(platform.DateTimeText(r.seconds), r.text);
    }
}

TEST(Events, FrameworkErrorEndsTheHandlerAndIsShownOnce) {
    ErrorRecorder recorder;
    SetPlatform(&recorder);
    bool after = false;
    DispatchEvent(
        [&](TObject*) {
            // The text is no number, so this throws and the next line is not reached.
            // DispatchEvent catches the exception and hands its text to the platform.
            StrToInt("abc");
            after = true;
        },
        nullptr);
    // This text is thrown without a final full stop and is expected in the box with one.
    DispatchEvent(
        [](TObject*) { throw base::EIniFileException("In C:\\x\\setting.ini kann nicht geschrieben werden"); },
        nullptr);
    // The recorder is a local object, so the framework must let go of it before the test returns.
    SetPlatform(nullptr);
    EXPECT_FALSE(after);
    EXPECT_EQ(recorder.errors, (std::vector<std::string>{"'abc' ist kein gültiger Integerwert.",
                                                         "In C:\\x\\setting.ini kann nicht geschrieben werden."}));
}

} // namespace
