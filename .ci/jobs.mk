# The jobs of CI, and what each needs first, for make -k -j, which runs side
# by side those that do not need each other. bash .ci/run runs it, with the
# lists it reads from the project: PLATFORMS, the configure presets of the
# platforms; RECIPES, each README recipe on each release, as NAME-SUITE;
# HOST, the host's release; and UNTAGGED, the job untagged where HEAD is
# tagged as a release. Each job is .ci/job.sh's.
JOB = bash .ci/job.sh
# The jobs that read the first build's artifacts, or its label.
AFTER_FIRST := records cut programs packages $(UNTAGGED) reproducible fedora opensuse fedora-plain \
  distributions bench autopkgtest buildrequires no-tests skips
PRESET_JOBS := dev sanitize optimised $(addprefix platform-,$(PLATFORMS)) bench lint
JOBS := $(sort $(PRESET_JOBS) first snapshot-order unprivileged $(AFTER_FIRST) bare-trixie bare-bookworm \
  $(addprefix recipe-,$(RECIPES)) proof format shellcheck presets)

.PHONY: all $(JOBS)
all: $(JOBS)
$(JOBS):
	@$(JOB) $@

$(AFTER_FIRST): first
$(addprefix recipe-,$(filter %-trixie,$(RECIPES))): bare-trixie
$(addprefix recipe-,$(filter %-bookworm,$(RECIPES))): bare-bookworm
autopkgtest buildrequires no-tests skips: bare-$(HOST)
proof: bare-trixie
presets: $(PRESET_JOBS) first
