#pragma once
// psqlODBC's streaming cursor, left out for one statement.
//
// UI thread only (sets an attribute of the connection; the statement runs
// while the scope lasts).
namespace vyx {

// psqlODBC with UseDeclareFetch=1 (which the program's sign-on sets) runs
// a statement that begins with SELECT or WITH through a cursor, DECLARE ...
// CURSOR FOR the statement. The server refuses a cursor over a WITH that
// changes data: "DECLARE CURSOR must not contain data-modifying statements
// in WITH" when its main statement is a query, a syntax error when it is an
// INSERT, UPDATE or DELETE; nothing of it runs. While a pause with without
// set lasts, the driver's connection attribute SQL_ATTR_PGOPT_USE_DECLAREFETCH
// is off: a statement executed then runs as psql runs it, its result read
// whole at execute. The attribute is set back when the pause ends (the
// result stays readable). On other drivers, or with the option off, nothing
// changes.
class declare_fetch_pause {
  public:
    declare_fetch_pause(int dbnum, bool without);
    ~declare_fetch_pause();
    declare_fetch_pause(const declare_fetch_pause&) = delete;
    declare_fetch_pause& operator=(const declare_fetch_pause&) = delete;

  private:
    void* dbc_ = nullptr;  // the connection while paused
};

}  // namespace vyx
