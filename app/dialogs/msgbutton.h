#pragma once
// The button that closed a MsgDialog: the position of its text among the
// three button texts of MsgDialog::Init.
enum class MsgButton : int { Left = 0, Middle = 1, Right = 2 };
