#pragma once
// The program's first start on a machine: the demo database is set up and
// put into the recent-connections list, marked to be connected at start, so
// that a newcomer lands in a working database.
//
// UI thread only.

namespace vyx {

// With an empty recent list: builds and registers the demo database when it
// is missing and adds it to the recent list (connect at start, described
// "Demo database"), saving the list. True when the entry was added.
bool first_run_demo();

}  // namespace vyx
