// A stand-in of the object database's running cache manager for the installer library's tests:
// it keeps its program file mapped (as a running program has its image) until a stop file
// appears, which the fake shutdown program writes, or a minute has passed.
//
//   msi_fake_cachemgr PROGRAM STOPFILE
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return 1;
  void* image = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (image == MAP_FAILED) return 1;
  for (int tick = 0; tick < 6000 && ::access(argv[2], F_OK) != 0; ++tick) ::usleep(10000);
  return 0;
}
