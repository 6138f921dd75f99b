# The bottom layers include the headers of no folder above them.
# - framework/ is the bottom layer of the core: its sources include only framework/ headers and
#   the two headers of the program-wide records it empties and holds (symmetry/crystalrec.h,
#   structure/atoms.h). What a structure's symmetry leaves behind is dropped through the reset
#   symmetry/ registers, not by a call up into symmetry/.
# - framework/gui/ is the toolkit side of that layer: framework/ and framework/gui/ headers and
#   the same two record headers. The dialogs of the subsystems above (the import and export
#   options of files/gui/) are handed to it by the program when it installs the seam.
# - symmetry/ stands on framework/ alone: symmetry/ and framework/ headers, and, as framework/
#   may, the program-wide record header structure/atoms.h (the atoms a symbol is assigned
#   from). Its core includes no gui/ header; symmetry/gui/ may include framework/gui/ and
#   symmetry/gui/ besides.
set -u
root="$VELDRIX_SOURCE_DIR"
status=0

# check FOLDER PATTERN...: every quoted include of FOLDER's own sources (not its subfolders)
# matches one of the shell patterns, and none of those written with a leading "!".
check() {
    local folder=$1
    shift
    local f inc pat ok
    for f in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
        [ -e "$f" ] || continue
        while IFS= read -r inc; do
            ok=0
            for pat in "$@"; do
                # shellcheck disable=SC2254   # the pattern is meant to match
                case "$pat" in
                !*) case "$inc" in ${pat#!}) ok=0; break ;; esac ;;
                *) case "$inc" in $pat) ok=1 ;; esac ;;
                esac
            done
            if [ $ok = 0 ]; then
                echo "FAIL: $folder/$(basename "$f") includes $inc"
                status=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
    done
}

records='symmetry/crystalrec.h structure/atoms.h'
# shellcheck disable=SC2086   # the record headers are one pattern each
check framework 'framework/*' $records
# shellcheck disable=SC2086
check framework/gui 'framework/*' $records
check symmetry '!*/gui/*' 'symmetry/*' 'framework/*' structure/atoms.h
check symmetry/gui 'symmetry/*' 'framework/*' structure/atoms.h
exit $status
