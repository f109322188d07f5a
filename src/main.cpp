#include <cstdio>

int main() {
  std::puts("fruitglass");
  return 0;
}
