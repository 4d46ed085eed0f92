#include "app/engine_links.h"

#include "connect/password_crypt.h"
#include "core/hooks.h"
#include "exec/exec_hooks.h"
#include "exec/query_files.h"
#include "keys/key_store.h"
#include "output/export_data.h"
#include "output/export_options.h"
#include "output/stmt_source.h"

namespace vyx {
namespace {

// The pipeline's export run modes: the executed statement becomes the
// writer's row source.
std::string export_handed_result(export_handoff& h) {
    if (!h.st) {
        h.ok = false;
        return "No result to export";
    }
    export_call call;
    call.dbnum = h.dbnum;
    call.run_mode = h.mode;
    call.text = h.sql;
    call.query_name = h.name;
    call.table_name = h.table_name;
    call.row_count = h.row_limit;
    call.status = h.status;
    call.abort_button = h.abort;
    stmt_source source(h.dbnum, *h.st, h.col_count);
    std::string message = export_data(call, source);
    h.ok = call.success;
    if (h.mode == "W") h.text_out = call.text;
    return message;
}

}  // namespace

void install_engine_links() {
    exec_hooks().export_result = export_handed_result;
    exec_hooks().export_prepared = [] { return export_opts.export_pending; };
    export_password() = {encrypt_password, decrypt_password};
    hooks().recent_query_add = [](const std::string& path) { recent_query_add(path); };
    install_key_store();
}

}  // namespace vyx
