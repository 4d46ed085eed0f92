#pragma once
// Dialogs and windows sized to what they hold and kept on the screen of the
// main window. Remembered places are in form_setup.h, the other window
// helpers in window_helpers.h.
//
// UI thread only.
#include <QRect>
#include <QSize>

class QWidget;

namespace vyx::platform {
class grid_widget;
}

namespace vyx {

// The free area of the screen that holds the main window (else the
// window's own screen, else the first screen).
QRect work_area(const QWidget* window);

// Sizes a dialog to what its contents ask: its size hint, never below its
// minimum, grown to preferred where the contents can use the room (a list
// or a grid); then keep_on_screen. Call once the controls are laid out,
// before the window shows.
void fit_to_contents(QWidget* window, const QSize& preferred);
void fit_to_contents(QWidget* window);

// Keeps the window, with its frame, inside work_area: too large a window is
// made smaller (not below its minimum), one that runs past an edge is moved
// back. Before the window shows, the main window's frame stands in for its
// own.
void keep_on_screen(QWidget* window);

// Keeps a child window of the main window's workspace, with its frame,
// inside the part of the workspace that shows (above the window bar): too
// large a frame is made smaller (not below its minimum), one that runs past
// an edge is moved back. form is the window or its frame; a maximised one
// fits already.
void keep_in_workspace(QWidget* form);

// The grid's columns as wide as their widest text, but none wider than the
// grid shows: a longer text wraps within its cell and its row grows to
// hold it.
void fit_columns_to_view(platform::grid_widget* view);

// Widens columns first..last (-1: to the last) to their whole heading and
// their longest value, none past most twips: the widths the window set are
// the least a column gets, so a short value leaves the column as it was.
void widen_columns_to_texts(platform::grid_widget* view, int most = 4500, int first = 1,
                            int last = -1);

// Gives the grid at least the room its columns' whole headings and the
// number of rows need, with the row numbers and the scroll bars: a window
// made small (a place remembered from a smaller window) keeps it.
void give_grid_room(platform::grid_widget* view, int rows);

}  // namespace vyx
