// Work kept safe between saves: while a program's document has unsaved changes, it is written
// every interval to an autosave file in the program's working folder, beside a note of the
// document's own path. A clean end removes the file, so one found at start-up was left by a run
// that crashed or was killed; the program offers to recover it, and a declined one is kept aside,
// dated, with the last few before it. A lock in the working folder keeps the file to one process.
// User-interface thread only.
//
// In a program:
//   start:  Autosave_Open(&a, shell.temp_folder, "dvarp");
//           Autosave_Offer(&a, window, title, "an untitled song", Recover, nullptr);
//   timer:  if (Autosave_IsDue(&a, Clock_GetTicks(), modified, busy)) write a.path (safe save), then
//           Autosave_Written(&a, original path, ok);
//   saved, initialized, closed by the user: Autosave_Remove(&a);   end: Autosave_Close(&a).
#pragma once

#include <cstdint>
#include <ctime>

#include "framework/paths.h"

struct InstanceLock;
struct Window;

// Interval used without DORVAK_AUTOSAVE_SECONDS (a whole number of seconds above 0).
constexpr int32_t AUTOSAVE_DEFAULT_SECONDS = 60;
// Declined autosaves kept aside; older ones go.
constexpr int32_t AUTOSAVE_KEEP = 5;
// Timer id the programs poll with, and how often.
constexpr unsigned AUTOSAVE_TIMER = 0x5E12;
constexpr int AUTOSAVE_POLL_MS = 250;

struct Autosave {
    char path[PATH_SIZE];       // "<working folder>/autosave.<ext>": what the program writes
    char info_path[PATH_SIZE];  // "autosave.info": the document's own path, one line
    char kept_folder[PATH_SIZE];  // "autosave_kept": declined autosaves
    char extension[16];
    InstanceLock* lock;         // held from Autosave_Open to Autosave_Close
    uint32_t interval_ms;
    uint32_t changed_since;     // tick the unsaved state began or was last written; 0: none
    bool active;                // a working folder and the lock: autosaves are written and offered
    bool failing;               // the last write failed
    char note[128];             // what the title says about the autosave: "" while all is well
};

struct AutosaveLeftover {
    char original_path[PATH_SIZE];  // "" for a document never saved
    time_t when;                    // when it was written
};

// The interval: DORVAK_AUTOSAVE_SECONDS when it is a whole number of seconds from 1 to 86400,
// else AUTOSAVE_DEFAULT_SECONDS.
uint32_t Autosave_IntervalMs();
// Names the files in `folder` for documents with `extension` ("dvarp") and takes the lock. Without
// a folder, or when another process holds the lock, the record stays inactive: nothing is written,
// offered or removed.
bool Autosave_Open(Autosave* autosave, const char* folder, const char* extension);
void Autosave_Close(Autosave* autosave);
// An autosave from an earlier run, and what it was of.
bool Autosave_FindLeftover(const Autosave* autosave, AutosaveLeftover* leftover);
// "Recover the unsaved changes of <name> from <time>?" for `leftover` into `text`.
void Autosave_Question(const AutosaveLeftover* leftover, const char* untitled, char* text, size_t size);
// At start-up: a leftover is offered with Autosave_Question in a Yes/No box over `owner`. Yes
// calls `recover(path, original path, context)`, which loads the autosave as the document with its
// changes unsaved; No, or a recovery that fails, keeps the autosave aside. Returns whether it was
// recovered.
using AutosaveRecoverFn = bool (*)(const char* autosave_path, const char* original_path, void* context);
bool Autosave_Offer(Autosave* autosave, Window* owner, const char* caption, const char* untitled,
                    AutosaveRecoverFn recover, void* context);
// Whether to write now: the document has had unsaved changes for an interval since they began or
// were last written, and nothing else is going on (`busy`: playback, a dialog). Unmodified resets
// the wait.
bool Autosave_IsDue(Autosave* autosave, uint32_t now, bool modified, bool busy);
// After the program wrote `path` (ok) or failed to (`error`: the errno, 0 when unknown): notes the
// document's path beside it and starts the next interval. A failure is said once, not at every
// interval: `note` becomes "autosave failed: <reason>" at the first, "autosave works again" at the
// next write that works, and "" at the one after. Returns whether `note` changed, so the program
// shows it (AppShell_SetTitleNote) without a box in the middle of work.
bool Autosave_Written(Autosave* autosave, const char* original_path, bool ok, uint32_t now, int error = 0);
// The changes are saved or given up: the autosave and its note go (and "autosave works again"
// from the title's note).
void Autosave_Remove(Autosave* autosave);
// Moves a declined autosave into the kept folder under its date and document name, keeping the
// newest AUTOSAVE_KEEP there. False (the file stays where it is) when it cannot be moved.
bool Autosave_KeepAside(Autosave* autosave);
