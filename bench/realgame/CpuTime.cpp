// cpu_time PID: the processor time the process has used so far, all its threads counted
// (those that have ended too), in nanoseconds. /proc/PID/stat counts in clock ticks of
// 10 ms, which is a fifth of what a program at 1% of a core uses in a 5 s measurement;
// the process's CPU-time clock counts every nanosecond.
#include <sys/types.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cpu_time PID\n");
    return 2;
  }
  const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) {
    std::fprintf(stderr, "cpu_time: no process %s\n", argv[1]);
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
  return 0;
}
