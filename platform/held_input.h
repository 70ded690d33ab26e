// What the window system says the user's hands hold right now, for the keys and buttons a window
// was told went down: the input state asks it where a desktop's events cannot tell (activation
// arriving after the press that caused it). Where the window system cannot say (the offscreen
// platform of the tests), nothing is held. User-interface thread only.
#pragma once

// Whether key `vk`, last delivered to a window as down, is physically held now.
bool HeldInput_Key(unsigned vk);
// Whether the left (false) or right (true) mouse button is physically held now.
bool HeldInput_Button(bool right);
