// The texts of the window and its messages, by what they say. The value is
// the text's place in the table of texts.cpp (places 2 and 47 are unused);
// an id without its German and English row does not build.
#pragma once

enum class TextId : int {
    SettingIniMissing = 0,
    ClientMissing = 1,
    SystemIniMissing = 3,
    // Captions of the labels and check boxes.
    Textures = 4,
    Landscape = 5,
    Shadow = 6,
    Plants = 7,
    WaterReflection = 8,
    Brightness = 9,
    CharactersSight = 10,
    DungeonsSight = 11,
    TerrainSight = 12,
    Effects = 13,
    Resolution = 14,
    UserInterface = 15,
    BloomEffect = 16,
    Asynchronous = 17,
    Help = 18,
    ChattingType = 19,
    ChatFilter = 20,
    Headgear = 21,
    DisplayHpMp = 22,
    HonorName = 23,
    BattleInterface = 24,
    SpecialEffects = 25,
    WindowMode = 26,
    // Hints of the labels.
    HintAsynchronous = 27,
    HintChattingType = 28,
    HintChatFilter = 29,
    HintDisplayHpMp = 30,
    HintBattleInterface = 31,
    // The Data menu.
    Language = 32,
    Refresh = 33,
    Save = 34,
    Close = 35,
    // Items of the lists.
    Maximal = 36,
    High = 37,
    Medium = 38,
    Low = 39,
    Minimal = 40,
    On = 41,
    Off = 42,
    New = 43,
    Old = 44,
    Shader = 45,
    NoShader = 46,
    AllOn = 48,
    MyOff = 49,
    AllOff = 50,
    // Hints of the check boxes.
    HintSpecialEffects = 51,
    HintWindowMode = 52,
    Display = 53,
    Hide = 54,
    Active = 55,
    Passive = 56,
    // The resolution menu: the mark of the size the screen shows now, the line
    // for a size in the fields that the screen cannot show full-screen, and
    // the line for a screen that reports no sizes.
    CurrentMode = 57,
    NotFullScreenMode = 58,
    NoFullScreenSizes = 59,
    // Said once at start by a tool elevated as another account than the desktop's
    // (OtherAccountEditsNotElevated when not elevated).
    OtherAccountEdits = 60,
    // The earlier settings: the menu item, a kept state's line (one option or
    // %d options that differ from the window, the state before the tool's
    // first change), the line when none is kept, and what the tool says when
    // it cannot keep states, skips a damaged state file or cannot take an
    // option from a state.
    EarlierSettings = 61,
    OneOptionDiffers = 62,
    OptionsDiffer = 63,
    BeforeFirstChange = 64,
    NoEarlierSettings = 65,
    StatesNotKept = 66,
    StatesSkipped = 67,
    OptionsNotTaken = 68,
    // Said once a run, after a save while the game runs.
    GameTakesOptionsAtStart = 69,
    // Said once a run, when the game has written back options that the
    // player saved; %s: their labels.
    GameSetOptionsBack = 70,
    // The Data menu's item that asks Windows not to stretch the game's
    // window: its caption, its hint, its hint while disabled for another
    // account, what the tool says when a client's setting cannot be changed
    // (%s: the clients, each with its reason; a value of another type is
    // NotAString) and when a client runs.
    GameWithoutScaling = 71,
    HintGameWithoutScaling = 72,
    HintScalingOtherAccount = 73,
    ScalingNotChanged = 74,
    NotAString = 75,
    ScalingAtNextStart = 76,
    // The resolution list at a screen scale above 100 % in window mode:
    // the first line (%p: the scale, %s: the size in the fields, %z: the
    // window Windows makes of it), its end when that is larger than the
    // screen, and the mark of a size whose window would not fit the work area.
    WindowScaled = 77,
    LargerThanScreen = 78,
    TooLargeAsWindow = 79,
    // What the two resolution fields add to the caption of their label in the
    // name a screen reader announces.
    ResolutionWidth,
    ResolutionHeight,
    // The messages of a save and of the recovery of a save cut short, said in
    // both languages (texts.h: TextInBoth); %s the file they are about, %k a
    // second file or folder.
    SaveChangedMeanwhile,
    SaveUnreadable,
    LoadUnreadable,
    SaveKeptOther,
    LoadKeptOther,
    CopiesFolderUnusable,
    BrokenLink,
    CopyNotMade,
    WriteFailedKeptIn,
    RestoredAfterCut,
    NotRestored,
    // A file under the name of a copy of ours is too large to be one, and stays.
    TooLargeCopy,
    // The client did not start; %s the client, %r the system's reason.
    ClientNotStarted,
    // A game file cannot be written (%s): the framework's German words, in
    // either language.
    CannotWrite,
    // A save wrote %s and then could not write %k; said in both languages,
    // before the reason.
    SavedOnly,
    // The hint of a kept state's line in the earlier settings: the line when
    // no option differs from the window, the word for an option the state
    // does not hold, and the last line when more differ than are shown.
    NothingDiffers,
    NotInState,
    AndMore,
    // Said once at start by a tool that runs, not elevated, under another
    // account than the desktop's (OtherAccountEdits when elevated).
    OtherAccountEditsNotElevated,
    // One past the last place: the size of the table. New texts go above it.
    Count
};
