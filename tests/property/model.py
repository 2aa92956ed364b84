"""A reference model of ctrsim written from the definition of the machine:
the states numbered by first appearance, the conflict check of every record
against the later lines of its state, selection by a walk of the list, and
the trace. Used to check the program on generated machines."""


def overlap(a, b):
    return a == b or a == "*" or b == "*"


def holds(cond, value):
    return cond == "*" or (cond == "=") == (value == 0)


class Machine:
    """records: (source, symbol byte or 0, cond1, cond2, target, action1, action2)."""

    def __init__(self, records):
        self.records = records
        self.number = {}
        for r in records:
            for name in (r[0], r[4]):
                self.number.setdefault(name, len(self.number))
        self.names = sorted(self.number, key=self.number.get)
        self.lists = {n: [r for r in records if r[0] == n] for n in self.names}

    def cautions(self):
        out = b""
        for r in self.records:
            for cond, action in ((r[2], r[5]), (r[3], r[6])):
                if action == "-" and cond == "=":
                    out += b"Caution: counter decrement when zero\n"
                elif action == "-" and cond == "*":
                    out += b"Caution: possible counter decrement when zero\n"
        return out

    def conflict(self):
        """The message for the reported conflict, or None: the earlier line
        that comes last in the file, paired with its first later conflict."""
        groups = {}
        for i, r in enumerate(self.records):
            groups.setdefault((r[0], r[1]), []).append(i)
        found = None
        for members in groups.values():
            for k in range(len(members) - 1, -1, -1):
                r = self.records[members[k]]
                later = [self.records[j] for j in members[k + 1:]]
                hit = next((l for l in later if overlap(r[2], l[2]) and overlap(r[3], l[3])), None)
                if hit is not None:
                    if found is None or members[k] > found[0]:
                        found = (members[k], r, hit)
                    break
        if found is None:
            return None
        _, r, later = found
        sym = bytes([r[1]]) if r[1] else b""
        n = self.number[r[0]]
        return (b"Conflicting conditions (semantic error): (%d,%s,%s,%s) versus (%d,%s,%s,%s)\n"
                % (n, sym, r[2].encode(), r[3].encode(), n, sym, later[2].encode(), later[3].encode()))

    def find(self, state, ch, c1, c2):
        remembered = None
        for r in self.lists[state]:
            if not (holds(r[2], c1) and holds(r[3], c2)):
                continue
            if r[1] == ch:
                return r
            if r[1] == 0:
                remembered = r
        return remembered

    def run(self, text, limit):
        """(trace bytes, accepted), or None when the run takes over `limit` steps."""
        state, c1, c2, pos = "#", 0, 0, 0
        lines = [self.trace(state, text[pos:], c1, c2)]
        for _ in range(limit):
            r = self.find(state, text[pos] if pos < len(text) else 0, c1, c2)
            if r is None:
                return b"".join(lines), pos == len(text) and c1 == 0 and c2 == 0
            state = r[4]
            c1 = c1 + 1 if r[5] == "+" else max(c1 - 1, 0) if r[5] == "-" else c1
            c2 = c2 + 1 if r[6] == "+" else max(c2 - 1, 0) if r[6] == "-" else c2
            if r[1]:
                pos += 1
            lines.append(self.trace(state, text[pos:], c1, c2))
        return None

    @staticmethod
    def trace(state, unread, c1, c2):
        return state.encode().rjust(16) + b", " + unread.rjust(20) + b", " + b"%3d, %3d\n" % (c1, c2)
