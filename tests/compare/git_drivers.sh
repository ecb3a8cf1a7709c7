#!/bin/bash
# git's diff and merge drivers set up exactly as the README says, in a scratch repository:
# added and deleted catalogues, a diff across a .tdx that gained a field, a clean and a
# conflicting merge, and a merge where one branch inserted a field.
# Usage: git_drivers.sh PATH/TO/kvistbo PATH/TO/README.md
set -u

KVISTBO=$(readlink -f "$1")
README=$(readlink -f "$2")
command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 0; }

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/home/.config"
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_DATE='2024-01-01T12:00:00' GIT_COMMITTER_DATE='2024-01-01T12:00:00'
export PATH="$(dirname "$KVISTBO"):$PATH"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM GIT_DIR GIT_WORK_TREE
mkdir -p "$HOME"

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# The code block that follows the first line containing $1 in the README.
readme_block() {
    awk -v marker="$1" '
        !found && index($0, marker) { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' "$README"
}

ATTRIBUTES=$(readme_block 'add to `.gitattributes`')
SHELL_LINES=$(readme_block 'The same from a shell')
CONFIG_BLOCK=$(readme_block "to the repository's configuration")
for block in ATTRIBUTES SHELL_LINES CONFIG_BLOCK; do
    [ -n "${!block}" ] || { echo "FAIL: the README has no $block block"; exit 1; }
done

# Fixed-width records in CR LF and Windows-1252 (BENÄMNING): the plain layout, and the one with VIKT inserted before ARTNR.
TDX_PLAIN=$'BL_NAME,Blocknamn,8\r\nTYP,Typ,3\r\nBEN\xc4MNING,Ben\xe4mning,20\r\nFABRIKAT,Fabrikat,12\r\nARTNR,Artikelnummer,10\r\n'
TDX_VIKT=$'BL_NAME,Blocknamn,8\r\nTYP,Typ,3\r\nBEN\xc4MNING,Ben\xe4mning,20\r\nFABRIKAT,Fabrikat,12\r\nVIKT,Vikt,5\r\nARTNR,Artikelnummer,10\r\n'
plain() { printf '%-8s%-3s%-20s%-12s%-10s\r\n' "$@"; }
vikt() { printf '%-8s%-3s%-20s%-12s%-5s%-10s\r\n' "$@"; }

# kat.tds with the plain layout; $1 and $2 are the makers of articles 1 and 2.
write_plain() {
    printf '%s' "$TDX_PLAIN" >kat.tdx
    { plain ABCDI060 - Kontaktorer '' ''
      plain ABCDI060 1 'Kontaktor 1' "$1" F11951-6
      plain ABCDI060 2 'Kontaktor 2' "$2" F22000-1; } >kat.tds
}
# The same articles with VIKT 809 and 120.
write_vikt() {
    printf '%s' "$TDX_VIKT" >kat.tdx
    { vikt ABCDI060 - Kontaktorer '' '' ''
      vikt ABCDI060 1 'Kontaktor 1' "$1" 809 F11951-6
      vikt ABCDI060 2 'Kontaktor 2' "$2" 120 F22000-1; } >kat.tds
}

# What kat.tds should hold, written elsewhere: `expected write_plain Ekman Oberg`.
expected() { mkdir -p "$SCRATCH/expected" && (cd "$SCRATCH/expected" && "$@" && cat kat.tds); }

new_repo() {
    local repo="$SCRATCH/$1"
    git init -q -b main "$repo" && cd "$repo" || exit 1
    git config user.name Test
    git config user.email test@example.org
    printf '%s\n' "$ATTRIBUTES" >.gitattributes
    sh -e -c "$SHELL_LINES" || { echo "FAIL: the README's shell lines do not run"; exit 1; }
    git add .gitattributes && git commit -q -m start
}

commit() { git add -A && git commit -q -m "$1"; }

# --- The README's configuration block says what its shell lines say.
new_repo config
printf '%s\n' "$CONFIG_BLOCK" >"$SCRATCH/config-block"
same=1
for key in diff.kvistbo.command merge.kvistbo.name merge.kvistbo.driver; do
    [ "$(git config --file "$SCRATCH/config-block" --get "$key")" = "$(git config --get "$key")" ] ||
        { same=0; echo "  $key differs between the README's two blocks"; }
done
[ $same = 1 ] && pass "the README's config block and shell lines agree" ||
    fail "the README's config block and shell lines agree"

# --- An added catalogue, then a deleted one: every article, and git goes on.
new_repo added
write_plain Nordel OBrien
commit "katalog"
out=$(git diff HEAD~1 HEAD 2>&1)
if [ "$(grep -c 'artikel .* tillkom' <<<"$out")" = 3 ] && ! grep -q 'external diff died' <<<"$out"; then
    pass "git diff of an added catalogue"
else
    fail "git diff of an added catalogue"; echo "$out"
fi
git rm -q kat.tds kat.tdx && commit "bort"
out=$(git diff HEAD~1 HEAD 2>&1)
if [ "$(grep -c 'artikel .* togs bort' <<<"$out")" = 3 ] && ! grep -q 'external diff died' <<<"$out"; then
    pass "git diff of a deleted catalogue"
else
    fail "git diff of a deleted catalogue"; echo "$out"
fi

# --- A field inserted in the .tdx between two commits, and in the work tree: each side is
# read with its own .tdx, so only the real change shows.
new_repo widened
write_plain Nordel OBrien
commit "vanlig"
write_vikt Ekman OBrien
check_widened() {
    if grep -q 'fältet VIKT (längd 5) tillkom' <<<"$2" &&
        grep -q 'FABRIKAT: "Nordel" -> "Ekman"' <<<"$2" &&
        [ "$(grep -c ' -> ' <<<"$2")" = 1 ] && ! grep -q 'external diff died' <<<"$2"; then
        pass "$1"
    else
        fail "$1"; echo "$2"
    fi
}
check_widened "git diff of the work tree after a field was inserted" "$(git diff 2>&1)"
commit "vikt"
check_widened "git diff across commits where a field was inserted" "$(git diff HEAD~1 HEAD 2>&1)"
git show HEAD~1:kat.tds >kat.tds && git show HEAD~1:kat.tdx >kat.tdx
check_widened "git diff -R HEAD, the work tree back at the older .tdx" "$(git diff -R HEAD 2>&1)"
git checkout -q HEAD -- kat.tds kat.tdx

# --- A clean merge of changes to different articles.
new_repo clean
write_plain Nordel OBrien
commit "bas"
git checkout -q -b deras
write_plain Nordel Oberg
commit "deras"
git checkout -q main
write_plain Ekman OBrien
commit "var"
out=$(git merge deras -m ihop 2>&1)
rc=$?
expected=$(expected write_plain Ekman Oberg)
if [ $rc = 0 ] && [ "$(head -c ${#expected} kat.tds)" = "$expected" ] &&
    [ -z "$(git status --porcelain --ignored)" ]; then
    pass "a clean merge of changes to different articles"
else
    fail "a clean merge of changes to different articles"; echo "$out"; git status --short
fi

# --- A conflict: the file stays conflicted with our side, and the conflict is listed.
new_repo conflict
write_plain Nordel OBrien
commit "bas"
git checkout -q -b deras
write_plain Nordel Oberg
commit "deras"
git checkout -q main
write_plain Nordel Ekman
commit "var"
ours=$(cat kat.tds)
out=$(git merge deras -m ihop 2>&1)
rc=$?
if [ $rc != 0 ] && [ "$(git diff --name-only --diff-filter=U)" = kat.tds ] &&
    grep -q 'KONFLIKT grupp ABCDI060, typ 2 .*fält FABRIKAT: bas "OBrien", vår "Ekman", deras "Oberg"' <<<"$out" &&
    [ "$(head -c ${#ours} kat.tds)" = "$ours" ]; then
    pass "a conflicting merge"
else
    fail "a conflicting merge"; echo "$out"; git status --short
fi
git merge --abort

# --- One branch inserts VIKT, the other changes an article: the merged .tds holds VIKT's values
# where the merged .tdx says.
new_repo inserted
write_plain Nordel OBrien
commit "bas"
git checkout -q -b deras
write_vikt Nordel OBrien
commit "vikt"
git checkout -q main
write_plain Ekman OBrien
commit "var"
out=$(git merge deras -m ihop 2>&1)
rc=$?
expected=$(expected write_vikt Ekman OBrien)
if [ $rc = 0 ] && [ "$(head -c ${#expected} kat.tds)" = "$expected" ] &&
    [ "$(cat kat.tdx)" = "$(printf '%s' "$TDX_VIKT")" ]; then
    pass "a merge where one branch inserted a field"
else
    fail "a merge where one branch inserted a field"; echo "$out"
fi

[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
exit 0
