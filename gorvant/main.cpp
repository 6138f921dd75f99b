// gorvant: command-line symmetry finder (entry point).
int main() { return 0; }
