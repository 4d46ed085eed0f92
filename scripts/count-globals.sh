#!/usr/bin/env bash
# Counts the mutable globals of src/ as a reader of the code would: objects
# declared at namespace scope (named or anonymous namespaces, file statics,
# inline variables of headers) and static data members of classes, that are
# not const or constexpr. A pointer counts unless the pointer itself is
# const; a declaration with several names counts each; an extern
# declaration counts once, at its definition (an out-of-class definition
# of a static member counts at its declaration in the class). Function-local
# statics, function parameters and members of objects are not globals.
# The count reads the text (comments, literals and preprocessor lines taken
# out), not the compiler's view: a macro that declares an object is missed.
#   scripts/count-globals.sh            the count, and the count per folder
#   scripts/count-globals.sh -l         every global: file, line, name
# It counts and checks nothing: no number is enforced.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root/scripts" python3 - "$root/src" "${1:-}" <<'EOF'
import os, re, sys
from collections import Counter

from code_text import clean, cut_init, split_top, strip_nested

src, mode = sys.argv[1], sys.argv[2]
skip_start = re.compile(r'^(template|using|typedef|friend|static_assert|namespace|enum|return|'
                        r'class|struct|union|concept|extern\s+template|public|private|'
                        r'protected|Q_OBJECT|signals|slots)\b')

def globals_of(stmt, in_class):
    """The names of the mutable objects one statement declares."""
    s = ' '.join(stmt.split())
    s = re.sub(r'\[\[[^\]]*\]\]', '', s).strip()
    s = re.sub(r'^(public|private|protected)\s*:\s*', '', s)
    if not s or skip_start.match(s) or 'operator' in s:
        return []
    if in_class and not re.search(r'\bstatic\b', s):
        return []
    if re.match(r'^extern\b', s) and not re.match(r'^extern\s*""', s):
        return []
    if re.search(r'\bconstexpr\b', s):
        return []
    # Initializers out: what follows "=" or a brace at the top level.
    decl = cut_init(s)
    no_templates = strip_nested(decl, '<', '>')
    if '(' in no_templates:
        return []  # a function (or an object built with parentheses: rare)
    names = []
    declarators = split_top(decl)
    first = declarators[0]
    m = re.match(r'^(.*?)([A-Za-z_]\w*(?:::\w+)*)\s*(\[[^\]]*\]\s*)*$', first.strip())
    if not m:
        return []
    specifiers = m.group(1)
    if not specifiers.strip():
        return []
    for i, d in enumerate(declarators):
        d = d.strip()
        if i == 0:
            type_part, name = specifiers, m.group(2)
        else:
            dm = re.match(r'^([*&\s]*(?:const\s*)?[*&\s]*)([A-Za-z_]\w*)', d)
            if not dm:
                continue
            type_part, name = specifiers + ' ' + dm.group(1), dm.group(2)
        if '::' in name:
            continue  # the definition of a member or of a namespace's object
        t = strip_nested(type_part, '<', '>')
        if '*' in t:
            if re.search(r'\*\s*const\s*$', t):
                continue
        elif re.search(r'\bconst\b', t):
            continue
        names.append(name)
    return names

found = []
for dirpath, _, files in os.walk(src):
    for f in sorted(files):
        if not f.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(dirpath, f)
        text = clean(open(path, encoding='utf-8', errors='replace').read())
        # The scopes: "ns" (namespace, extern "C"), "class", "enum", "body".
        stack, stmt, stmt_line, line = [], [], 1, 1
        def scope():
            for k in reversed(stack):
                if k != 'ns':
                    return k
            return 'ns'
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == '\n':
                line += 1
            if scope() in ('body', 'enum') or (stack and stack[-1] == 'init'):
                if ch == '{':
                    stack.append('body' if stack[-1] != 'init' else 'init')
                elif ch == '}':
                    stack.pop()
                i += 1
                continue
            if ch == '{':
                head = ' '.join(''.join(stmt).split())
                if re.search(r'\bnamespace\b[^;]*$', head) or re.match(r'^extern\s*""$', head):
                    stack.append('ns')
                    stmt = []
                elif re.search(r'\benum\b', head):
                    stack.append('enum')
                elif re.match(r'^(template\s*<.*>\s*)?(class|struct|union)\b[^=(]*$', head):
                    stack.append('class')
                    stmt = []
                elif '=' in strip_nested(head, '<', '>') and 'operator' not in head:
                    stack.append('init')  # an initializer: part of the statement
                    stmt.append(' {} ')
                elif '(' in strip_nested(head, '<', '>') and not re.search(r'\]\s*$', head):
                    stack.append('body')  # a function's body
                    stmt = []
                else:
                    stack.append('init')  # an initializer: part of the statement
                    stmt.append(' {} ')
                i += 1
                continue
            if ch == '}':
                if stack:
                    stack.pop()
                stmt = []
                i += 1
                continue
            if ch == ';':
                for name in globals_of(''.join(stmt), scope() == 'class'):
                    found.append((os.path.relpath(path, os.path.dirname(src)), stmt_line, name))
                stmt = []
                i += 1
                continue
            if ch == ':' and scope() == 'class' and re.match(
                    r'^\s*(public|private|protected|signals|slots|public\s+slots|private\s+slots)\s*$',
                    ''.join(stmt)):
                stmt = []
                i += 1
                continue
            if not stmt or not ''.join(stmt).strip():
                stmt_line = line
            stmt.append(ch)
            i += 1

try:
    if mode == '-l':
        for path, line, name in found:
            print(f"{path}:{line}: {name}")
    folders = Counter(p.split(os.sep)[1] for p, _, _ in found)
    print(f"{len(found)} mutable globals in src/")
    for folder, n in sorted(folders.items(), key=lambda x: (-x[1], x[0])):
        print(f"  {n:4} {folder}")
except BrokenPipeError:
    pass
EOF
