#pragma once

#include <QIcon>

// The 16 x 16 pictures of buttons and menus, chosen by index as the forms always did.
// They are drawn by the program, so they look the same on every machine.
namespace ButtonImages {

enum Index {
    Hide = 30,        // an eye struck through: hide members
    Show = 31,        // an open eye: show members
    SchoolOrder = 40, // a school building: the school-order views
    State = 41,       // a badge: the membership-state views
    List = 42,        // a list: every other view
};

QIcon icon(int index);

} // namespace ButtonImages
