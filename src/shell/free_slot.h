#pragma once
// Finding a free connection slot for a new connection.
//
// UI thread only.

namespace vyx {

// The first free connection slot 1 to 20; every loaded window that lists
// the open connections is told that the list changed. With no free slot:
// "Limit of 20 opened databases has been reached" and 0.
int get_free_dbslot();

// Tells every loaded window that lists the open connections that the list
// changed.
void tell_dbs_list_changed();

}  // namespace vyx
