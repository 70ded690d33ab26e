// The three programs' text tables: dialog control texts, menu texts and messages, each in
// English and Japanese (UTF-8).
#pragma once

struct DialogText {
    int control;
    const char* english;
    const char* japanese;
};

struct TextPair {
    const char* english;
    const char* japanese;
};

struct TextTables {
    const char* title_english;    // the main window's title
    const char* title_japanese;
    const DialogText* dialog;
    int dialog_count;
    const TextPair* menu;
    int menu_count;
    const TextPair* message;
    int message_count;
};

extern const TextTables ARRANGE_TEXTS;
extern const TextTables VOICE_TEXTS;
extern const TextTables PLAYER_TEXTS;
