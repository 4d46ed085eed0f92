#pragma once
// Services of windows the Query Builder window opens but cannot link. Each
// owner installs its slot when the program is wired together; every comment
// says what an empty slot means.
//
// UI thread only.
#include <functional>

namespace vyx {

class query_model;

// What the Where Clause dialog edits for a builder: one condition of the
// builder's where list (model->wherelist[1 .. wherelist_count]).
struct where_dialog_request {
    int dbnum = 0;
    query_model* model = nullptr;
    int clause_num = 0;         // the condition to modify; 0 for a new one
    bool groupquery = false;    // a summary query: offer HAVING
    bool sort_columns = false;  // list columns in alphabetic order
    // Called after the dialog changed the where list (OK, or a step to the
    // previous or next condition after a change), so the builder redraws its
    // where grid and its SQL.
    std::function<void()> changed;
};

struct qbuilder_window_services {
    // The Where Clause dialog on a builder's conditions, modal: true when the
    // user closed it with OK. Empty: false (the builder says the dialog is
    // missing).
    std::function<bool(const where_dialog_request& request)> where_dialog;
};

qbuilder_window_services& qb_hooks();

}  // namespace vyx
