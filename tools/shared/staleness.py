"""Which committed outputs of a tool are stale: compared with a fresh build in a temporary folder."""

import os


def stale_files(fresh_dir, committed_dir, label, ours=None, made_by="a fresh build"):
    """Lines naming every file the fresh build made that is missing from committed_dir or differs
    there, and every committed file that `ours(name)` claims for the tool but the build no longer
    makes. Files are named as `label/<name>` (label: the committed folder as a person reads it)."""
    made = sorted(os.listdir(fresh_dir))
    stale = []
    for name in made:
        with open(os.path.join(fresh_dir, name), "rb") as f:
            data = f.read()
        try:
            with open(os.path.join(committed_dir, name), "rb") as f:
                if f.read() != data:
                    stale.append("%s/%s differs from %s" % (label, name, made_by))
        except OSError:
            stale.append("%s/%s is missing" % (label, name))
    if ours is not None and os.path.isdir(committed_dir):
        stale += ["%s/%s is made by nothing any more" % (label, name)
                  for name in sorted(os.listdir(committed_dir)) if ours(name) and name not in made]
    return stale
