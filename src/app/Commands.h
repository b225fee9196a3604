#pragma once
// The crownrun subcommands; each takes its own argv (argv[0] is the command).

namespace crown::app {

struct SimOptions;

int runPlay(int argc, char** argv);
int runSim(int argc, char** argv);
// The run of `sim` that the options ask for; the exit code (docs/sim.md).
int runSim(const SimOptions& options);
int runCheckAssets(int argc, char** argv);
int runBalance(int argc, char** argv);

}  // namespace crown::app
