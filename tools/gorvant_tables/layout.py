"""The arrays of gorvant's two table files in the order the program reads them, and their
packing: a little-endian payload between two copies of its byte count."""

import struct

from .base import MAX_SETTINGS, check

SPACE_ARRAYS = [
    # (name, element, count)
    ("point_op_matrix", "i4", 3 * 3 * 72),
    ("lattice_frame_matrix", "i4", 3 * 3 * 4 * 14),
    ("unused03", "i4", 540),
    ("unused04", "i4", 504),
    ("point_op_type", "i4", 72),
    ("point_group_type_sum", "i4", 32),
    ("unused07", "i4", 4140),
    ("unused08", "i4", 504),
    ("setting_pair", "i4", 4 * 4 * 2 * 230 * 8),
    ("setting_inter_pair", "i4", 4 * 4 * 2 * MAX_SETTINGS),
    ("point_op_code_c", "i4", 72),
    ("point_op_code_rhombohedral", "i4", 72),
    ("point_op_code_named", "i4", 72 * 14 * 4),
    ("unused14", "i4", 72),
    ("unused15", "i2", 230),
    ("setting_group", "i2", MAX_SETTINGS),
    ("current_setting", "i2", 230),
    ("setting_count", "i2", 1),
    ("first_operation", "i2", 230),
    ("first_generator", "i2", 230 * 5),
    ("setting_first_generator", "i2", MAX_SETTINGS),
    ("group_point_group", "i1", 230),
    ("group_lattice", "i1", 230),
    ("operation_record", "i1", 5 * 7000),
    ("setting_flag", "i1", MAX_SETTINGS),
    ("setting_origin_choice", "i1", MAX_SETTINGS),
    ("setting_cell_choice", "i1", MAX_SETTINGS),
    ("point_op_product", "i1", 72 * 72),
    ("unused29", "i1", 72),
    ("point_group_order", "i1", 32),
    ("unused31", "i1", 160),
    ("point_group_generator_count", "i1", 32),
    ("unused33", "i1", 14),
    ("unused34", "i1", 14),
    ("unused35", "i1", 448),
    ("lattice_frame_scale", "i1", 2 * 14),
    ("unused37", "i1", 30),
    ("unused38", "i1", 28),
    ("unused39", "i1", 230),
    ("unused40", "i1", 28),
    ("unused41", "a6", 72),
    ("point_group_schoenflies", "a4", 32),      # not read by the program
    ("lattice_label", "a2", 14),
    ("unused44", "a1", 112),
    ("group_symbol", "a8", 230),
    ("lattice_symbol", "a3", 14),               # not read by the program
    ("setting_symbol", "a10", MAX_SETTINGS),
    ("setting_hall_symbol", "a19", MAX_SETTINGS),        # not read by the program
    ("setting_axes", "a1", MAX_SETTINGS),
    ("point_group_symbol", "a5", 32),           # not read by the program
    ("unused51", "a10", 230),
    ("unused52", "a10", 230),
    ("unused53", "a3", 72),
    ("unused54", "a8", 72),
    ("unused55", "a8", 72),
    ("setting_pair_name", "a6", 2 * 8),
    ("named_frame_name", "a6", 4),
    ("generator_frame_name", "a6", 5),
    ("setting_first_wyckoff", "i2", MAX_SETTINGS),
    ("setting_wyckoff_record", "i1", 16 * 5400),
    ("setting_axes_label", "a6", MAX_SETTINGS),
    ("unused62", "i1", 32),
    ("unused63", "i1", 32),
    ("unused64", "i1", 256),
]

WYCKOFF_ARRAYS = [
    ("unused01", "i4", 4777),
    ("unused02", "i4", 44000),
    ("first_wyckoff", "i2", 230),
    ("unused04", "i2", 32),
    ("unused05", "i2", 2163),
    ("unused06", "i2", 61000),
    ("unused07", "i2", 384),
    ("wyckoff_count", "i1", 230),
    ("wyckoff_record", "i1", 16 * 1731),
    ("wyckoff_site_point_group", "i1", 1731),
    ("point_group_element_list", "i1", 48 * 152),
    ("unused12", "i1", 32),
    ("unused13", "i1", 44000),
    ("unused14", "i1", 61000),
    ("first_element_list", "i2", 32),
    ("element_list_count", "i1", 32),
    ("unused17", "i1", 192),
    ("unused18", "i1", 2736),
    ("wyckoff_site_symbol", "a5", 1731),        # not read by the program
    ("unused20", "a4", 384),
]

INT_FORMAT = {"i4": ("<i", 4), "i2": ("<h", 2), "i1": ("<b", 1)}


def element_size(kind):
    return INT_FORMAT[kind][1] if kind in INT_FORMAT else int(kind[1:])


def pack(layout, values, total):
    out = bytearray()
    for name, kind, count in layout:
        vals = values.get(name)
        if kind in INT_FORMAT:
            fmt, size = INT_FORMAT[kind]
            if vals is None:
                vals = [0] * count
            check(len(vals) <= count, "%s has %d of %d entries" % (name, len(vals), count))
            vals = list(vals) + [0] * (count - len(vals))
            lo, hi = -(1 << (8 * size - 1)), (1 << (8 * size - 1)) - 1
            for v in vals:
                check(isinstance(v, int) and lo <= v <= hi, "%s value %r" % (name, v))
            out += struct.pack("<%d%s" % (count, fmt[1]), *vals)
        else:
            width = int(kind[1:])
            if vals is None:
                vals = []
            check(len(vals) <= count, "%s has %d of %d entries" % (name, len(vals), count))
            vals = list(vals) + [""] * (count - len(vals))
            for v in vals:
                check(len(v) <= width and v.isascii(), "%s text %r" % (name, v))
                out += v.ljust(width).encode("ascii")
    check(len(out) == total, "payload of %d bytes, want %d" % (len(out), total))
    check(sum(count * element_size(kind) for _, kind, count in layout) == total, "layout")
    return bytes(struct.pack("<I", len(out)) + out + struct.pack("<I", len(out)))


def unpack(layout, blob):
    """The arrays of a table file, flat, as the program reads them."""
    n = struct.unpack_from("<I", blob, 0)[0]
    check(struct.unpack_from("<I", blob, 4 + n)[0] == n and len(blob) == n + 8, "framing")
    pos = 4
    res = {}
    for name, kind, count in layout:
        if kind in INT_FORMAT:
            fmt, size = INT_FORMAT[kind]
            res[name] = list(struct.unpack_from("<%d%s" % (count, fmt[1]), blob, pos))
            pos += size * count
        else:
            width = int(kind[1:])
            res[name] = [blob[pos + i * width:pos + (i + 1) * width].decode("ascii")
                         for i in range(count)]
            pos += width * count
    return res
