// End-to-end tests of vemta (being written).
