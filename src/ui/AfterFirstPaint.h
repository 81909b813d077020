#pragma once

#include <functional>

class QWidget;

// Runs `work` once, in the event loop's turn after `widget` is first painted: by then the whole frame
// that paint belongs to has been drawn and handed to the screen. Nothing runs if the widget is
// destroyed first.
void RunAfterFirstPaint(QWidget* widget, std::function<void()> work);
