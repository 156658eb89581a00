#!/bin/sh
# Fails when a source file includes a header of a higher layer, naming each
# such include. The folders of src/ (or of the folder given) are layers,
# lowest first; a file may include headers of its own layer and the layers
# below it. Inside purchasing/, the machinery every document shares
# (purchasing/shared) sits below the document and tracking folders, which
# may include each other. Files directly in src/ (the programs' mains) may
# include anything.
SRC=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
LAYERS="data session screens print master purchasing/shared purchasing payables analysis maintenance app"
cd "$SRC" || exit 2
find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort |
    xargs grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    awk -v layers="$LAYERS" '
    # The layer of a path: the longest layer folder it lies in, 0 for none.
    function rank(path,    i, best, len) {
        best = 0; len = 0
        for (i = 1; i <= n; i++)
            if (index(path, L[i] "/") == 1 && length(L[i]) > len) { best = i; len = length(L[i]) }
        return best
    }
    BEGIN { n = split(layers, L, " "); bad = 0 }
    {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        from = rank(file); to = rank(header)
        if (from > 0 && to > from) {
            printf "%s includes %s: %s is above %s\n", file, header, L[to], L[from]
            bad = 1
        }
    }
    END { exit bad }'
