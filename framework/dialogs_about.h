// The About box that all three programs share: product name, maker, file version and build date.
// User-interface thread only.
#pragma once

struct Window;

// Which program's resources a shared dialog uses: control numbers and texts differ per program.
enum DialogProgram { DIALOG_ARRANGE = 0, DIALOG_VOICE = 1, DIALOG_PLAYER = 2 };

// Shows "DLG_ABOUT" of `program` modally over `owner` until "Ok" closes it.
void AboutDialog_Run(Window* owner, int program);
