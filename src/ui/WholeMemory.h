#pragma once

#include <QImage>
#include <QSize>

// A blank image of `size` and `format` in memory mapped for it alone with all its pages made in one
// call; null when it cannot be made (an invalid size or format, or no memory). Writing a picture into
// it then takes no page fault per page, which on some machines (virtual ones above all) costs more
// than decoding the picture. Its memory goes back to the system when the last copy of the image is
// dropped.
QImage ImageInWholeMemory(QSize size, QImage::Format format);
