// The window's menu bar: File, Edit, View, Styles and Help, made of the
// window's own actions (the ones its right-click menu lists, each with its
// keys), so that a key, a menu entry and a right-click entry are one action.
// The web address sits in the bar's right corner.
#pragma once

class QMenuBar;
class TMainForm;

// Builds the bar into the form's layout, once every action exists. An action
// named in the bar's table that the window lacks is left out.
QMenuBar* BuildMenuBar(TMainForm& form);
