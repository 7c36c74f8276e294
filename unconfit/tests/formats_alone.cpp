// The program that links every object of unconfit_formats without a backend of the platform:
// that it links at all is the check (unconfit/CMakeLists.txt).
int main() {
  return 0;
}
