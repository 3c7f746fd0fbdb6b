// What each control of the main window says about itself: a tooltip naming
// what it does and, for a value box, its unit and range (read from the box,
// so a range and its tip never disagree), and the unit on the label beside a
// value box. The three sizes get names of their own: Font size, Glow size,
// Image size.
#pragma once

class TMainForm;

// Once every part of the window is built.
void InstallControlTips(TMainForm& form);
