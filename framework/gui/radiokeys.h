// The arrow keys of a radio box: as in every radio group of the toolkit, Up, Down, Left and
// Right choose the item they move to, not only the keyboard focus. The toolkit's radio box
// moves the focus alone, so a keyboard-only user saw the focus move and kept the old choice.
#ifndef VELDRIX_FRAMEWORK_GUI_RADIOKEYS_H
#define VELDRIX_FRAMEWORK_GUI_RADIOKEYS_H

class wxRadioBox;

// From now on an arrow key that moves the focus inside box selects the item it moves to (with
// the box's selection event), passing over items that are disabled or hidden. Calling it again
// for the same box does nothing more.
void arrowsselect(wxRadioBox* box);

#endif
