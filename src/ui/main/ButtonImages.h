#pragma once

#include <QIcon>

// The 16 x 16 pictures of buttons and menus, chosen by index as the forms always did.
// They are drawn by the program, so they look the same on every machine.
namespace ButtonImages {

enum Index {
    Cancel = 3,       // a red cross: "CANCELLA" in the pickers, clearing commands
    Entry = 19,       // a small arrow: a value of a picker
    Town = 28,        // a town hall: a municipality of a picker
    Hide = 30,        // an eye struck through: hide members
    Show = 31,        // an open eye: show members
    SchoolOrder = 40, // a school building: the school-order views
    State = 41,       // a badge: the membership-state views
    List = 42,        // a list: every other view
    MailCheck = 43,   // an envelope with a tick: check an e-mail address
    Refresh = 44,     // a turning arrow: fill a field from another one
};

QIcon icon(int index);

} // namespace ButtonImages
