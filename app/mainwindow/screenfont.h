#pragma once
// One logical DPI and one font for the whole program, whatever the host.
//
// The form gives its texts in points inside tight pixel boxes drawn for
// the device's panel. Measured with WenQuanYi Micro Hei: of the 124 fixed
// texts of the main window, 30 are wider than their widget at 96 dpi, one
// at 72 and 68, none at 66. So the program runs at 66 dpi everywhere.

namespace screenfont {

constexpr int kLogicalDpi = 66;

// Before the QApplication exists: fixes the logical DPI (xcb, offscreen
// and vnc alike) and turns off the host's high-DPI scaling.
void fixLogicalDpi();

// After the QApplication exists: the families the form names ("wenquanyi",
// "Ubuntu", "helvetica") all resolve to WenQuanYi Micro Hei, as on the
// device, which carries no other font. Calls useOnlyTheScreenFont() first.
void installFontSubstitutions();

// Before the first text is laid out: fontconfig is given a configuration
// that knows only the directory of the device's font, with the host's own
// rendering settings (the hinting, antialiasing and sub-pixel files of its
// conf.d, and the font's own file there). Reading the whole system
// configuration and the cache of every font on the host would cost more
// than a third of the work before the first frame, for one font. Left as
// it is when the environment names a fontconfig file or path, or when the
// font's directory is missing: then the host's configuration applies.
void useOnlyTheScreenFont();

} // namespace screenfont
