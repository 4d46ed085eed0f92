#!/usr/bin/env bash
# Counts what the load run's phases (src/loader/load_runner.h: the reader,
# mapper, batcher, conflicts, outcome and runner) share beyond what they are
# handed, as a reader of the code would:
#   - every use, in a phase's code, of a data member of load_context (x_.m
#     or x.m);
#   - every use, in a phase's code, of a data member of another phase
#     (read_.m, map_.m, out_.m, conf_.m, batch_.m);
#   - every write to the run's copy of the options (o_.m = ..., o_.m += ...,
#     o_.m.clear() and the like, ++o_.m), wherever it is.
# A phase's code is every function body (with its constructor's initializer
# list) in src/loader/load_*.cpp and in load_runner.h, except the context's
# own functions (load_context.cpp) and the runner's set-up (load_runner::run,
# check_connections, create_table, empty_target), which make what the
# phases are handed. Calls of member functions are not counted: a method is
# the narrow way in. The count reads the text (comments and literals taken
# out), not the compiler's view.
#   scripts/count-loader-shared.sh        the count, and the count per kind
#   scripts/count-loader-shared.sh -l     every use: file, line, function, use
# It counts and checks nothing: no number is enforced.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root/scripts" python3 - "$root/src/loader" "${1:-}" <<'PYEOF'
import os, re, sys
from collections import Counter

from code_text import clean, cut_init, split_top, strip_nested

folder, mode = sys.argv[1], sys.argv[2]

def is_function_head(head):
    h = strip_nested(head, '<', '>')
    h = re.sub(r'\boperator\s*\(\)', 'operator', h)
    if re.search(r'\b(class|struct|union|enum|namespace)\b', h) and '(' not in h:
        return False
    cut = h.find('=')
    if 0 <= cut < (h.find('(') if '(' in h else len(h)):
        return False  # an initializer (a lambda's body among it)
    return '(' in h

def scan(text):
    """The function bodies of a file: (owner class, name, line, text from the
    head's start to the body's end), and the data members of each class."""
    bodies, members = [], {}
    stack = []  # (kind, class name)
    stmt_start, i, n = 0, 0, len(text)
    def enclosing_class():
        for kind, name in reversed(stack):
            if kind == 'class':
                return name
            if kind == 'body':
                return None
        return None
    while i < n:
        ch = text[i]
        if ch in ';{}':
            head = text[stmt_start:i]
            if ch == ';':
                cls = enclosing_class()
                if cls and stack and stack[-1][0] == 'class':
                    s = ' '.join(head.split())
                    s = re.sub(r'^(public|private|protected)\s*:\s*', '', s)
                    if s and not re.match(r'^(using|friend|typedef|enum|static|class|struct|'
                                          r'template|explicit)\b', s) and 'operator' not in s:
                        decls = split_top(s)
                        first = decls[0]
                        if '(' not in strip_nested(cut_init(first), '<', '>'):
                            for d in decls:
                                m = re.search(r'([A-Za-z_]\w*)\s*$', cut_init(d).strip())
                                if m:
                                    members.setdefault(cls, set()).add(m.group(1))
                stmt_start = i + 1
            elif ch == '{':
                h = ' '.join(head.split())
                h = re.sub(r'^(public|private|protected)\s*:\s*', '', h)
                m = re.match(r'^(?:template\s*<.*>\s*)?(class|struct)\s+(\w+)[^(]*$', h)
                if stack and stack[-1][0] in ('body', 'init'):
                    stack.append(('init', None))
                elif re.search(r'\bnamespace\b', h) or h.startswith('extern'):
                    stack.append(('ns', None))
                    stmt_start = i + 1
                elif m:
                    stack.append(('class', m.group(2)))
                    stmt_start = i + 1
                elif re.search(r'\benum\b', h):
                    stack.append(('init', None))
                elif is_function_head(h):
                    q = re.search(r'(\w+)::(~?\w+)\s*\(', strip_nested(h, '<', '>'))
                    if q:
                        owner, name = q.group(1), q.group(2)
                    else:
                        owner = enclosing_class()
                        nm = re.search(r'(~?\w+)\s*\(', strip_nested(h, '<', '>'))
                        name = nm.group(1) if nm else '?'
                    # The body's end.
                    depth, j = 1, i + 1
                    while j < n and depth:
                        if text[j] == '{':
                            depth += 1
                        elif text[j] == '}':
                            depth -= 1
                        j += 1
                    bodies.append((owner, name, stmt_start, text[stmt_start:j]))
                    i = j
                    stmt_start = j
                    continue
                else:
                    stack.append(('init', None))
            else:  # '}'
                if stack:
                    kind, _ = stack.pop()
                    if kind != 'init':
                        stmt_start = i + 1
                else:
                    stmt_start = i + 1
        elif ch == ':' and stack and stack[-1][0] == 'class' and re.match(
                r'^\s*(public|private|protected)\s*$', text[stmt_start:i]):
            stmt_start = i + 1
        i += 1
    return bodies, members

phase_refs = {'read_': 'load_reader', 'map_': 'load_mapper', 'out_': 'load_outcome',
              'conf_': 'load_conflicts', 'batch_': 'load_batcher'}
set_up = {('load_runner', n) for n in ('run', 'check_connections', 'create_table', 'empty_target')}
mutators = r'(?:clear|push_back|emplace_back|assign|append|resize|insert|erase|swap|pop_back)'

files = sorted(f for f in os.listdir(folder)
               if (f.startswith('load_') and f.endswith('.cpp')) or f == 'load_runner.h')
texts = {f: clean(open(os.path.join(folder, f), encoding='utf-8').read()) for f in files}
_, members = scan(texts['load_runner.h'])
context = members.get('load_context', set())

found = []
for f in files:
    text = texts[f]
    bodies, _ = scan(text)
    for owner, name, start, body in bodies:
        line0 = text.count('\n', 0, start) + 1
        def at(k):
            return line0 + body.count('\n', 0, k)
        where = f"{owner}::{name}" if owner else name
        if owner != 'load_context' and (owner, name) not in set_up:
            for m in re.finditer(r'(?<![\w.>])(x_?)\s*\.\s*(\w+)\b(?!\s*\()', body):
                if m.group(2) in context:
                    found.append((f, at(m.start()), where, 'context', m.group(0)))
            for m in re.finditer(r'(?<![\w.>])(read_|map_|out_|conf_|batch_)\s*\.\s*(\w+)\b(?!\s*\()',
                                 body):
                cls = phase_refs[m.group(1)]
                if cls != owner and m.group(2) in members.get(cls, set()):
                    found.append((f, at(m.start()), where, 'phase', m.group(0)))
        for m in re.finditer(r'(?:(?:\+\+|--)\s*(?:x_?\s*\.\s*)?o_\s*\.\s*\w+)'
                             r'|(?<![\w.>])(?:x_?\s*\.\s*)?o_\s*\.\s*\w+(?:\s*\[[^\]]*\])?\s*'
                             r'(?:(?:[-+*/|&]?=(?!=))|\+\+|--|\.\s*' + mutators + r'\s*\()', body):
            found.append((f, at(m.start()), where, 'options', ' '.join(m.group(0).split())))

try:
    if mode == '-l':
        for f, line, where, kind, use in sorted(found, key=lambda x: (x[0], x[1])):
            print(f"src/loader/{f}:{line}: {where}: {kind}: {use}")
    kinds = Counter(k for _, _, _, k, _ in found)
    print(f"{len(found)} uses of shared state between the load run's phases")
    labels = {'context': 'data members of load_context', 'phase': "another phase's data members",
              'options': 'writes to the options copy'}
    for k in ('context', 'phase', 'options'):
        print(f"  {kinds.get(k, 0):4} {labels[k]}")
    files_count = Counter(f for f, _, _, _, _ in found)
    for f, c in sorted(files_count.items(), key=lambda x: (-x[1], x[0])):
        print(f"  {c:4} src/loader/{f}")
except BrokenPipeError:
    pass
PYEOF
