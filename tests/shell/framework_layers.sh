# framework/ is the bottom layer of the core: its sources include the headers of no folder
# above it, except the two headers of the program-wide records it empties and holds
# (symmetry/crystalrec.h, structure/atoms.h). What a structure's symmetry leaves behind is
# dropped through the reset symmetry/ registers, not by a call up into symmetry/.
set -u
src="$VELDRIX_SOURCE_DIR/framework"
status=0
for f in "$src"/*.h "$src"/*.cpp; do
    while IFS= read -r inc; do
        case "$inc" in
        framework/* | symmetry/crystalrec.h | structure/atoms.h) ;;
        *) echo "FAIL: framework/$(basename "$f") includes $inc"; status=1 ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
done
exit $status
