#pragma once
// The user's rules for writing and reading names in SQL, as one value: a run
// takes it once as it starts (user_naming_rules, in sqltext) and passes it
// to every name it quotes or splits, so a change made in Options while the
// run lets the windows run holds from the next run on. A window command
// that works on names at once takes it as the command starts.

namespace vyx {

struct naming_rules {
    // "Always Quote table and column names": every name that the DBMS can
    // quote is quoted, whether it needs it or not.
    bool always_quote = false;
    // A name holding a character of code 256 or more is quoted.
    bool unicode_names = false;
    // DB2 for iSeries: a schema and its object are joined by "/".
    bool iseries_sys_naming = false;
};

}  // namespace vyx
