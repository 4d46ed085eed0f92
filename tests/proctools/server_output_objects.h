#pragma once
// PostgreSQL objects named as the server output window calls them: a
// reader function over a queue table (and one that answers an empty text,
// counting its calls), dbms_output.enable and disable procedures, a dual
// view and a SYS.ALL_OBJECTS view listing functions as "OWNER", "NAME()".
#include <functional>
#include <string>

namespace vyx::test {

inline void drop_server_output_objects(const std::function<void(const std::string&)>& run) {
    run("drop schema if exists vyx_out cascade");
    run("drop schema if exists dbms_output cascade");
    run("drop schema if exists sys cascade");
    run("drop view if exists public.dual");
}

inline void make_server_output_objects(const std::function<void(const std::string&)>& run) {
    drop_server_output_objects(run);
    run("create schema vyx_out");
    run("create table vyx_out.pending(id serial, txt text)");
    run("create function vyx_out.read_lines() returns text language sql as $$ "
        "with d as (delete from vyx_out.pending returning id, txt) "
        "select coalesce(string_agg(txt, '<vyx>' order by id) || '<vyx>', '<vyx>') from d $$");
    run("create table vyx_out.calls(n integer)");
    run("create function vyx_out.read_empty() returns text language sql as $$ "
        "insert into vyx_out.calls values (1); select ''::text $$");
    run("create view public.dual as select 'X'::text as dummy");
    run("create schema dbms_output");
    run("create procedure dbms_output.enable() language sql as $$ $$");
    run("create procedure dbms_output.disable() language sql as $$ $$");
    run("create schema sys");
    run("create view sys.all_objects as select 'FUNCTION'::text as object_type, "
        "upper(n.nspname) as owner, upper(p.proname) || '()' as object_name "
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace");
}

}  // namespace vyx::test
