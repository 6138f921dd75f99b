// The tags the CIF reader knows: the columns of the loops it reads, the single-valued items and
// the crystal systems of "_symmetry_cell_setting". Tables of the reader alone (files/readcif.cpp).
#ifndef VELDRIX_FILES_CIFKNOWNTAGS_H
#define VELDRIX_FILES_CIFKNOWNTAGS_H

namespace cifknown {

// Columns of the loops this reader knows. The positions are fixed; the dummy entries hold
// places that no tag matches.
enum LoopCol {
    C_LABEL, C_TYPE, C_FX, C_FY, C_FZ, C_UISO, C_BISO, C_WYCK, C_OCC, C_DISORDER, C_DUMMY2, C_DUMMY3,
    C_ULABEL, C_U11, C_U22, C_U33, C_U12, C_U13, C_U23,
    C_BLABEL, C_B11, C_B22, C_B33, C_B12, C_B13, C_B23, C_DUMMY4, C_DUMMY5,
    C_MMLABEL, C_MMTYPE, C_CX, C_CY, C_CZ, C_GROUP, C_COMP, C_ASYM, C_AUTHSEQ, C_LABELSEQ, C_ID,
    C_XYZ,
    C_M11, C_M12, C_M13, C_M21, C_M22, C_M23, C_M31, C_M32, C_M33,
    C_V1, C_V2, C_V3,
    C_FACEH, C_FACEK, C_FACEL, C_FACED,
    C_SYMOP, C_SITEID,
    NLOOPCOL
};

inline constexpr const char* looptags[NLOOPCOL] = {
    "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
    "_atom_site_fract_z", "_atom_site_u_iso_or_equiv", "_atom_site_b_iso_or_equiv",
    "_atom_site_wyckoff_symbol", "_atom_site_occupancy", "_atom_site_disorder_group", "dummy2", "dummy3",
    "_atom_site_aniso_label", "_atom_site_aniso_u_11", "_atom_site_aniso_u_22", "_atom_site_aniso_u_33",
    "_atom_site_aniso_u_12", "_atom_site_aniso_u_13", "_atom_site_aniso_u_23",
    "_xact_atom_site_aniso_label", "_xact_atom_site_aniso_beta_11", "_xact_atom_site_aniso_beta_22",
    "_xact_atom_site_aniso_beta_33", "_xact_atom_site_aniso_beta_12", "_xact_atom_site_aniso_beta_13",
    "_xact_atom_site_aniso_beta_23", "dummy4", "dummy5",
    "_atom_site.label_atom_id", "_atom_site.type_symbol", "_atom_site.cartn_x", "_atom_site.cartn_y",
    "_atom_site.cartn_z", "_atom_site.group_pdb", "_atom_site.label_comp_id", "_atom_site.label_asym_id",
    "_atom_site.auth_seq_id", "_atom_site.label_seq_id", "_atom_site.id",
    "_symmetry_equiv_pos_as_xyz",
    "_atom_sites.fract_transf_matrix[1][1]", "_atom_sites.fract_transf_matrix[1][2]",
    "_atom_sites.fract_transf_matrix[1][3]", "_atom_sites.fract_transf_matrix[2][1]",
    "_atom_sites.fract_transf_matrix[2][2]", "_atom_sites.fract_transf_matrix[2][3]",
    "_atom_sites.fract_transf_matrix[3][1]", "_atom_sites.fract_transf_matrix[3][2]",
    "_atom_sites.fract_transf_matrix[3][3]",
    "_atom_sites.fract_transf_vector[1]", "_atom_sites.fract_transf_vector[2]",
    "_atom_sites.fract_transf_vector[3]",
    "_exptl_crystal_face_index_h", "_exptl_crystal_face_index_k", "_exptl_crystal_face_index_l",
    "_exptl_crystal_face_perp_dist",
    "_space_group_symop_operation_xyz", "_symmetry_equiv_pos_site_id",
};

// Single-valued items, each compared over its own length (a longer tag that begins with one
// of them matches too), except the current (CIF core 2) names of the group, which are matched
// whole: "_space_group_name_H-M_alt_description" and its like are texts, not the symbol.
enum ItemKind { I_A, I_B, I_C, I_ALPHA, I_BETA, I_GAMMA, I_SETTING, I_XYZ, I_HALL, I_HM, I_NUMBER, I_MATRIX, I_VECTOR };

struct ItemTag {
    const char* name;
    ItemKind kind;
    int i;   // matrix row or vector element, 0-based
    int j;   // matrix column
    // A current name of a group item: matched whole, and a value of the older "_symmetry"
    // name of the same kind, before or after it, is the one kept.
    bool current = false;
};

inline constexpr ItemTag itemtags[] = {
    {"_cell_length_a", I_A, 0, 0},
    {"_cell.length_a", I_A, 0, 0},
    {"_cell_length_b", I_B, 0, 0},
    {"_cell.length_b", I_B, 0, 0},
    {"_cell_length_c", I_C, 0, 0},
    {"_cell.length_c", I_C, 0, 0},
    {"_cell_angle_alpha", I_ALPHA, 0, 0},
    {"_cell.angle_alpha", I_ALPHA, 0, 0},
    {"_cell_angle_beta", I_BETA, 0, 0},
    {"_cell.angle_beta", I_BETA, 0, 0},
    {"_cell_angle_gamma", I_GAMMA, 0, 0},
    {"_cell.angle_gamma", I_GAMMA, 0, 0},
    {"_symmetry_cell_setting", I_SETTING, 0, 0},
    {"_symmetry_equiv_pos_as_xyz", I_XYZ, 0, 0},
    {"_space_group_symop_operation_xyz", I_XYZ, 0, 0},
    {"_symmetry_space_group_name_Hall", I_HALL, 0, 0},
    {"_symmetry.space_group_name_Hall", I_HALL, 0, 0},
    {"_symmetry_space_group_name_H-M", I_HM, 0, 0},
    {"_symmetry.space_group_name_H-M", I_HM, 0, 0},
    {"_symmetry_Int_tables_number", I_NUMBER, 0, 0},
    {"_symmetry.Int_tables_number", I_NUMBER, 0, 0},
    {"_space_group_name_Hall", I_HALL, 0, 0, true},
    {"_space_group.name_Hall", I_HALL, 0, 0, true},
    {"_space_group_name_H-M_alt", I_HM, 0, 0, true},
    {"_space_group.name_H-M_alt", I_HM, 0, 0, true},
    {"_space_group_IT_number", I_NUMBER, 0, 0, true},
    {"_space_group.IT_number", I_NUMBER, 0, 0, true},
    {"_atom_sites.fract_transf_matrix[1][1]", I_MATRIX, 0, 0},
    {"_atom_sites.fract_transf_matrix[1][2]", I_MATRIX, 0, 1},
    {"_atom_sites.fract_transf_matrix[1][3]", I_MATRIX, 0, 2},
    {"_atom_sites.fract_transf_matrix[2][1]", I_MATRIX, 1, 0},
    {"_atom_sites.fract_transf_matrix[2][2]", I_MATRIX, 1, 1},
    {"_atom_sites.fract_transf_matrix[2][3]", I_MATRIX, 1, 2},
    {"_atom_sites.fract_transf_matrix[3][1]", I_MATRIX, 2, 0},
    {"_atom_sites.fract_transf_matrix[3][2]", I_MATRIX, 2, 1},
    {"_atom_sites.fract_transf_matrix[3][3]", I_MATRIX, 2, 2},
    {"_atom_sites.fract_transf_vector[1]", I_VECTOR, 0, 0},
    {"_atom_sites.fract_transf_vector[2]", I_VECTOR, 1, 0},
    {"_atom_sites.fract_transf_vector[3]", I_VECTOR, 2, 0},
};

// Crystal systems by "_symmetry_cell_setting" value.
struct Setting {
    const char* name;
    int crsys;
};
inline const Setting settings[] = {
    {"triclinic", 1}, {"monoclinic", 2}, {"orthorhombic", 3}, {"trigonal", 4},
    {"rhombohedral", 1}, {"tetragonal", 5}, {"hexagonal", 6}, {"cubic", 7},
};

}  // namespace cifknown

#endif
