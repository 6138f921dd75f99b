"""Failure reporting and the fixed sizes of gorvant's table files."""

import sys

NSETTINGS = 530
MAX_SETTINGS = 800
MAX_OPREC = 7000
MAX_SET_WYCK = 5400
NWYCK = 1731

SPACE_BYTES = 559710
WYCKOFF_BYTES = 477926


def fail(what):
    sys.exit("gen_gorvant_tables.py: check failed: " + what)


def check(cond, what):
    if not cond:
        fail(what)
