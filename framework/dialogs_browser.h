// The material browser: a file list of WAV, .dvvoice and .dvnoise files with an instant preview of
// the selected file through the operation sounds, and the "Rename" and "Fold" check boxes kept as
// marker files ("rename.trg", "fold.trg") in the marker folder (MarkerFile_SetFolder).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "framework/paths.h"

struct Window;

// Flag bits of a browser request.
constexpr int32_t BROWSER_LIST_WAV = 1;
constexpr int32_t BROWSER_LIST_DVVOICE = 2;
constexpr int32_t BROWSER_LIST_DVNOISE = 4;
constexpr int32_t BROWSER_RENAME = 0x40;  // set on return when "Rename" was ticked

// Images of the list items, by kind.
enum BrowserItemKind {
    BROWSER_ITEM_DRIVE = 0,
    BROWSER_ITEM_UP = 1,
    BROWSER_ITEM_FOLDER = 2,
    BROWSER_ITEM_WAV = 3,
    BROWSER_ITEM_DVVOICE = 4,
    BROWSER_ITEM_DVNOISE = 5,
};

struct BrowserRequest {
    int32_t flags;
    char path[PATH_SIZE];  // the start folder on entry, the chosen file on return
};

// Shows "DLG_HEARSELECT" over `owner`. Returns 1 when a file was chosen (the request then holds
// its path, and BROWSER_RENAME says whether "Rename" was ticked), 0 for cancel. The preview's
// unit and sound never outlive the dialog.
int BrowserDialog_Run(Window* owner, BrowserRequest* request);
// The voice editor's variant: controls 1083 to 1086, five images (no noise files), "Ok" for WAV
// and voice files, check boxes neither read from nor kept in marker files, BROWSER_RENAME never
// set, and the preview timer started by every selected file.
int BrowserDialog_RunVoice(Window* owner, BrowserRequest* request);
