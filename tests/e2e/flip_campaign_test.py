"""A short run of the byte-flip campaign (tests/e2e/flip_campaign.py) with a
fixed seed: twenty damaged installers, volume files and uninstall records of
the example products, none of which may crash or hang the engine, write
outside the products' folders, remove what the products do not own, or
place other bytes while reporting success."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import flip_campaign
from wine_harness import parse_arguments

TRIALS = 20
SEED = 20261214


def main():
    options = parse_arguments()
    faults = flip_campaign.main([str(TRIALS), "--seed", str(SEED), "--engine", options.engine, "--host", options.host,
                                 "--fixtures", options.fixtures, "--artifacts", options.artifacts,
                                 "--wine-base", options.wine_base])
    sys.exit(1 if faults else 0)


main()
