#pragma once

// Bounds on what the setup loader accepts (SetupXml). The text-level ones
// (bytes, depth, attributes, nodes, the length of a value or a name, what
// the parser builds) are the structure scan's, checked before QDom sees the
// text (SetupXmlScanner); the rest bound what a document makes, and are
// counted by the element readers' own classes (SetupReadBudget) before
// anything is built. The defaults leave wide room above the largest real
// setup (nine element levels, at most fourteen attributes per element, a
// few megabytes; the limits below on what a document makes take at most
// some 60,000 elements and 220,000 attributes) while keeping what a hostile
// document costs inside QDom to seconds and a few hundred megabytes. Tests
// inject small values.

#include <QtGlobal>

struct SetupXmlLimits
{
    // A setup at the object limits with every name at the length limit, in
    // letters of any script (three bytes each at most), comes to some 40 MB.
    // Names full of the characters the writer spends most on ('"' is
    // written "&quot;"), or port names as long as JACK gives, could take one
    // beyond this; SetupFileReaderWriter checks what it is about to write
    // with the loader's own check, and does not save what would not open.
    qint64 maxBytes = 48 * 1024 * 1024;
    int maxDepth = 16;
    int maxAttributesPerElement = 64;
    // Every node the parser makes: elements, pieces of text, CDATA
    // sections. A setup has elements only.
    qint64 maxNodes = 100000;
    qint64 maxAttributes = 300000;
    // The characters of one attribute value, text or CDATA section as
    // written in the document (a name or a value map takes a few thousand
    // at most): the parser takes twice as long over one long token as over
    // many short ones.
    qint64 maxValueLength = 256 * 1024;
    // The characters of an element's or an attribute's name. Qt's parser
    // takes no longer one, but finds out only after reading all of it.
    int maxMarkupNameLength = 4096;
    // What the parser builds of the document, in bytes as Qt's DOM holds it,
    // as the scan reckons it from the elements, attributes and texts and
    // the characters of their names and values (SetupXmlScanner): an
    // element with an attribute takes some 2.5 KB before its values, and
    // the parser's time goes with its memory. The largest setup the window
    // saves (as many patches as the object limits below allow, every name
    // and port name as long as a name may be) takes some 167 MB; what is
    // beyond this would take a hostile document past the promise of seconds
    // and a few hundred megabytes.
    qint64 maxBuiltBytes = 192 * 1024 * 1024;

    // What a document may make. The element readers build all of it, and
    // the setup view shows an input with all it holds at once, so these keep
    // what opens within seconds and a few hundred megabytes, far above any
    // setup made by hand:
    // inputs of a setup, outputs of an input, patches of an output,
    // initializers or transforms of a patch;
    int maxItemsPerList = 1000;
    // every input, output, patch, initializer and transform together;
    qint64 maxObjects = 20000;
    // the outputs, patches, initializers and transforms of one input (or of
    // one clipboard payload, which goes into one input): room for an output
    // for each of 128 programs, each of eight patches with two initializers
    // and six transforms (9,344 objects);
    qint64 maxObjectsPerInput = 10000;
    // the outputs and patches of one input, each of which the setup view
    // shows as a widget of its own, which costs far more than an
    // initializer or a transform in a patch's strip: room for the 1,152 of
    // the bank of programs above, and for an input of as many outputs as a
    // list may hold, each with its patch;
    qint64 maxOutputsAndPatchesPerInput = 2000;
    // the characters of a name (UTF-16 units, as the name is held): an
    // object's, a port's, the active input's (a JACK port's full name has
    // at most 320); each label that shows one measures it whole, several
    // times over.
    int maxNameLength = 512;
};
