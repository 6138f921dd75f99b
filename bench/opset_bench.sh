#!/bin/bash
# Benchmark of a CIF that lists every operation of its group: the 192 operator lines of
# F m -3 m against the same structure (rock salt) with its symbol alone. Prints the import time
# of each (in-process, best of several runs, vxbench) and their ratio; the lines may cost at
# most a tenth more than the symbol (ratio 1.1).
# Usage: bench/opset_bench.sh [VXBENCH]   (a Release build gives the meaningful times)
set -eu
bench=${1:-${VXBENCH:-build/tests/vxbench}}
export VXBENCH_RUNS=${VXBENCH_RUNS:-25}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

head() {
    cat <<'CIF'
data_NaCl
_cell_length_a 5.6402
_cell_length_b 5.6402
_cell_length_c 5.6402
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F m -3 m'
CIF
}
atoms() {
    cat <<'CIF'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Na1 Na 0 0 0
Cl1 Cl 0.5 0.5 0.5
CIF
}

# The 48 signed permutations of x, y, z, each with the four centring translations of F.
{
    head
    echo "loop_"
    echo "_symmetry_equiv_pos_as_xyz"
    for c in "0 0 0" "1 1 0" "1 0 1" "0 1 1"; do
        set -- $c
        ta=${1/1/+1/2}; tb=${2/1/+1/2}; tc=${3/1/+1/2}
        ta=${ta/0/}; tb=${tb/0/}; tc=${tc/0/}
        for p in "x y z" "x z y" "y x z" "y z x" "z x y" "z y x"; do
            set -- $p
            for s in "" "-"; do for t in "" "-"; do for u in "" "-"; do
                echo "'$s$1$ta,$t$2$tb,$u$3$tc'"
            done; done; done
        done
    done
    atoms
} > "$tmp/lines.cif"
{ head; atoms; } > "$tmp/symbol.cif"
lines=$(grep -c "^'" "$tmp/lines.cif")

read -r tl nl < <("$bench" import cif "$tmp/lines.cif")
read -r ts ns < <("$bench" import cif "$tmp/symbol.cif")
printf 'F m -3 m, %d operator lines: %8.3f ms  (%s sites)\n' "$lines" "$(echo "$tl * 1000" | bc -l)" "$nl"
printf 'F m -3 m, symbol alone:      %8.3f ms  (%s sites)\n' "$(echo "$ts * 1000" | bc -l)" "$ns"
ratio=$(echo "$tl / $ts" | bc -l)
printf 'ratio lines / symbol: %.3f (at most 1.1)\n' "$ratio"
