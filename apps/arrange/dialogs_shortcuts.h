// etc › Keyboard shortcuts: one window listing every key and mouse shortcut of the composer, in
// the language of the run ("DLG_SHORTCUTS"). User-interface thread only.
#pragma once

struct Window;

struct Shortcut {
    const char* keys_english;
    const char* keys_japanese;
    const char* action_english;
    const char* action_japanese;
};

// The rows the window lists, in its order.
extern const Shortcut COMPOSER_SHORTCUTS[];
extern const int COMPOSER_SHORTCUT_COUNT;
// Control ids of row i: its keys and what they do.
constexpr int SHORTCUTS_KEYS_ID = 1200;    // + 2 i
constexpr int SHORTCUTS_ACTION_ID = 1201;  // + 2 i

// Shows the window until Ok or Escape closes it.
void ShortcutsDialog_Run(Window* owner);
