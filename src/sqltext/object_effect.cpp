#include "sqltext/object_effect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace vyx {
namespace {

// The first words of statements that leave every object as it is (queries,
// row changes, transaction and session statements, reads of the catalog,
// grants, maintenance that keeps a table's shape) or end a transaction.
struct word_effect {
    std::string_view word;
    object_effect effect;
};
constexpr object_effect none = object_effect::none;
constexpr std::array<word_effect, 39> word_effects{{
    {"ANALYZE", none},
    {"BEGIN", none},
    {"CHECKPOINT", none},
    {"CLOSE", none},
    {"COMMIT", object_effect::commit},
    {"COPY", none},
    {"DEALLOCATE", none},
    {"DECLARE", none},
    {"DELETE", none},
    {"DESC", none},
    {"DESCRIBE", none},
    {"END", object_effect::commit},
    {"EXPLAIN", none},
    {"FETCH", none},
    {"GRANT", none},
    {"HANDLER", none},
    {"INSERT", none},
    {"LISTEN", none},
    {"LOAD", none},
    {"LOCK", none},
    {"MERGE", none},
    {"MOVE", none},
    {"NOTIFY", none},
    {"PRAGMA", none},
    {"PREPARE", none},
    {"RELEASE", none},
    {"REPLACE", none},
    {"REVOKE", none},
    {"ROLLBACK", object_effect::rollback},
    {"SAVEPOINT", none},
    {"SELECT", none},
    {"SET", none},
    {"SHOW", none},
    {"START", none},
    {"TRUNCATE", none},
    {"UNLISTEN", none},
    {"UPDATE", none},
    {"VALUES", none},
    {"WITH", none},
}};

bool same_word(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (std::size_t k = 0; k < upper.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(word[k])) != upper[k]) return false;
    return true;
}

// Any other first word may change objects.
object_effect effect_of_word(std::string_view word) {
    for (const word_effect& w : word_effects)
        if (same_word(word, w.word)) return w.effect;
    return object_effect::changes;
}

bool is_comment_or_blank(sql_token k) {
    return k == sql_token::blank || k == sql_token::line_comment || k == sql_token::block_comment;
}

}  // namespace

object_effect object_effect_of(std::string_view sql, const sql_dialect& dialect) {
    object_effect strongest = object_effect::none;
    // A text of one statement is judged by its first words alone.
    const bool one_statement = std::memchr(sql.data(), ';', sql.size()) == nullptr;
    sql_scanner scanner(sql, dialect);
    sql_token_span t;
    bool at_start = true;
    // After ROLLBACK: TO (after WORK or TRANSACTION, if any) names a savepoint.
    bool after_rollback = false;
    while (scanner.next(t)) {
        if (is_comment_or_blank(t.kind)) continue;
        const bool delimiter = t.kind == sql_token::symbol && sql[t.begin] == ';';
        const std::string_view word =
            t.kind == sql_token::word ? sql.substr(t.begin, t.end - t.begin) : std::string_view();
        if (after_rollback && !(same_word(word, "WORK") || same_word(word, "TRANSACTION"))) {
            after_rollback = false;
            const object_effect e = same_word(word, "TO") ? object_effect::rollback_to_savepoint
                                                          : object_effect::rollback;
            strongest = std::max(strongest, e);
            if (one_statement) return strongest;
        }
        if (at_start && !delimiter) {
            // "(select ...)": the statement inside the parentheses.
            if (t.kind == sql_token::symbol && sql[t.begin] == '(') continue;
            const object_effect e = word.empty() ? object_effect::changes : effect_of_word(word);
            at_start = false;
            if (e == object_effect::rollback) {
                after_rollback = true;
                continue;
            }
            strongest = std::max(strongest, e);
            if (strongest == object_effect::changes || one_statement) return strongest;
        }
        if (delimiter) at_start = true;
    }
    if (after_rollback) strongest = std::max(strongest, object_effect::rollback);
    return strongest;
}

}  // namespace vyx
