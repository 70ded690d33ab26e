// The commands that give units their materials and take them away: add a unit from a WAV,
// .dvvoice or .dvnoise file chosen in the material browser (the "+" button), replace a unit's
// material, remove a unit and export its material (the unit menu). The browser starts in the
// folder remembered as "material.path", else "my_material" beside the program. After a change the
// unit's tones are prepared for the sound output's format, so it sounds at once.
//
// User-interface thread only. Failures are shown through the message dialog with the caption
// "error"; every command returns whether it ran.
#pragma once

struct UnitRecord;
struct Window;

// Up to 32 units ("full unit" opens no browser). The new unit is named after the file when
// "Rename" was ticked, else "unit_%02d" with its identity; it becomes the current and only
// selected unit, scrolled into view. Refused while a song plays. True when a unit was added.
bool UnitMaterial_Add(Window* window);
// Replaces the material of the unit at `index` with a file of any of the three kinds: the basic
// key, `correct`, group, events and name stay (the name follows the file with "Rename"), and a
// PCM unit with "Beat Fit" keeps it when the new material is PCM too. A file that cannot be read
// changes nothing ("reload voice" and why). Refused while a song plays.
// True also when the browser was cancelled; false when refused or when there is no such unit.
bool UnitMaterial_Replace(Window* window, int index);
// Removes the unit at `index` with its events after "Remove : '%s'" is confirmed, and clears the
// undo history (a later unit may take the removed one's identity). Refused while a song plays.
// True when removed.
bool UnitMaterial_Remove(Window* window, int index);
// Writes the unit's material to a file the user chooses (proposed: the unit's name made safe for
// a file name, with the material's extension). Works while a song plays. A failed write leaves
// any earlier file as it was. True when written.
bool UnitMaterial_Export(Window* window, int index);
// The unit menu's command (UnitMenu_SetCommand): CHANGE, REMOVE and EXPORT on `unit`.
void UnitMaterial_MenuCommand(Window* window, int item, int unit);

// Names the unit as "Rename" does: the file name without folder and extension, cut to at most
// 16 bytes of whole UTF-8 characters.
void UnitMaterial_NameFromPath(UnitRecord* unit, const char* path);
