#pragma once

#include <QImage>
#include <QSize>

// Memory for the large pictures the window shows, taken from blocks of 2 MB that the system may back
// with one huge page each. Writing a decoded picture into ordinary memory takes a page fault for every
// 4 KB, which on some machines (virtual ones above all) costs more than decoding the picture; in a
// huge page it takes one. Several pictures share a block, which goes back to the system when the last
// of them is dropped.

// A blank image of `size` and `format` to decode a picture into; null for a picture under 256 KB or
// one that cannot be made (an invalid size or format, or no memory), which Qt's own memory then holds.
// The image's memory is kept for as long as any copy of the image lives; safe from any thread.
QImage BlankLargePicture(QSize size, QImage::Format format);
