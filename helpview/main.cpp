// helpview: the outside help viewer that wxVeldrix starts; it ends at once until the help
// link is built.
int main() { return 0; }
