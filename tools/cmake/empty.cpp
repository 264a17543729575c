// Placeholder so that a source folder without sources still forms a library.
