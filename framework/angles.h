// Angles between degrees and the radians the crystal records hold: exact both ways for the
// angles a user types or a file gives, and the vlx file's own radians.
#ifndef VELDRIX_FRAMEWORK_ANGLES_H
#define VELDRIX_FRAMEWORK_ANGLES_H

// The radians of an angle in degrees: deg times pi/180.
double toradians(double deg);

// The degrees of an angle held in radians. An angle given in degrees comes back as it was given
// (90 as 90, 53.74 as 53.74, to the last bit), so every writer and field shows it unchanged: of
// the doubles next to rad / (pi/180) that give back rad, the one with the shortest decimal form.
double todegrees(double rad);

// The cosine of a cell angle, exactly 0 for a right angle: the double nearest pi/2 has a cosine
// of 6e-17, a remainder whose sign would show in the zeros computed from it ("-0.000000").
double cellcos(double rad);

// The vlx file holds radians computed with the factor 0.01745329277777778 (pi rounded to
// 3.1415927, over 180), written with ten decimals. A value read from the file is the angle in
// degrees that file value stands for (the shortest decimal that the old factor writes as the same
// ten decimals, so an angle typed as 120 is 120 again), in radians; the value written for a stored
// angle is its degrees times that factor, so a file read and saved keeps its CELL line byte for
// byte and a file saved now reads the same in a program that reads the old factor.
double fromvlxangle(double filevalue);
double tovlxangle(double rad);

// The degrees of an angle a file gives in radians to ten decimals, written by a program that
// used pi/180 (1.5707963268 for 90) or the vlx file's factor (1.5707963500): the degrees
// either stands for, to at most six places (90, not 89.999999); else the file value over the vlx
// factor.
double fileradiansdegrees(double filevalue);

#endif
