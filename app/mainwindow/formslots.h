#pragma once
// The main window's slots are tied to the form's widgets by name: a method
// called on_<object name>_<signal>(...) of the receiver takes that signal of
// the first object of that name in its tree, the receiver included. The
// rules, the order and the warnings are those of
// QMetaObject::connectSlotsByName; what differs is the cost: that one
// compares every slot with every object of the tree, name by name, which
// for the main window is some 80 slots against 700 objects at every start.

class QObject;

namespace form {

void connectSlotsByName(QObject* receiver);

} // namespace form
