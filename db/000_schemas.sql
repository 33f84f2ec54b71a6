-- The suite's schemas. Every script here can be applied again without harm.
CREATE SCHEMA IF NOT EXISTS kelvo;
CREATE SCHEMA IF NOT EXISTS kelvo_fin;
CREATE SCHEMA IF NOT EXISTS kelvo_fis;
CREATE SCHEMA IF NOT EXISTS kelvo_ger;
CREATE SCHEMA IF NOT EXISTS kelvo_mat;
CREATE SCHEMA IF NOT EXISTS kelvo_pdv;
CREATE SCHEMA IF NOT EXISTS kelvo_pec;
CREATE SCHEMA IF NOT EXISTS kelvo_ven;
