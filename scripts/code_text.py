"""What the counting scripts read of C++ source: its text without comments,
literals and preprocessor lines, and the nesting of brackets in it."""
import re

literal = re.compile(r'R"([^()\\\s]{0,16})\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"'
                     r"|'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*(?:.|\n)*?\*/")

def clean(text):
    text = re.sub(r'\\\n', ' ', text)
    def keep(m):
        t = m.group(0)
        if t.startswith('//'):
            return ''
        if t.startswith('/*'):
            return ' ' + '\n' * t.count('\n')
        return '""' if t[0] in 'R"' else "''"
    text = literal.sub(keep, text)
    return re.sub(r'^[ \t]*#[^\n]*', '', text, flags=re.M)

def strip_nested(s, open_c, close_c):
    out, depth = [], 0
    for ch in s:
        if ch == open_c:
            depth += 1
        elif ch == close_c and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return ''.join(out)

def split_top(s):
    parts, depth, cur = [], 0, []
    for ch in s:
        if ch in '<({[':
            depth += 1
        elif ch in '>)}]' and depth:
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(''.join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append(''.join(cur))
    return parts

def cut_init(decl):
    """A declarator without its initializer (after "=" or a brace)."""
    depth = 0
    for k, c in enumerate(decl):
        if c in '<(':
            depth += 1
        elif c in '>)' and depth:
            depth -= 1
        elif depth == 0 and c in '={':
            return decl[:k]
    return decl
