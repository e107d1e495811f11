// Dialogs and windows of the program's own sized to the screen they open on: on a small
// screen or at a large scale a dialog whose contents want more room than the screen has is
// shrunk to its free area, so that none of its buttons lies off screen.
#pragma once

class QWidget;

// Shrinks window, a top-level widget about to be shown, where its size (the size it was
// given, else the size its contents want) and the window manager's frame would not fit the
// free area of its owner's screen (its parent's window, else its own). Its minimum gives
// way where it must. Placing it is left to the show: a dialog is centred on its parent and
// kept on that screen.
void FitToScreen(QWidget &window);
